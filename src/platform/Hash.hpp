#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ebook {

// Folds one word into a hash: for telling contents apart (caches, change detection), not for
// resisting an attacker.
constexpr std::uint64_t hashMix(std::uint64_t h, std::uint64_t word) {
  h = (h ^ (word + 0x9e3779b97f4a7c15ull)) * 0xff51afd7ed558ccdull;
  return h ^ (h >> 32);
}

template <std::floating_point F>
std::uint64_t hashMix(std::uint64_t h, F value) {
  return hashMix(h, std::bit_cast<std::uint64_t>(double(value)));
}

// A running hash of words and byte strings, eight bytes a step: megabytes hash in well under a
// millisecond.
struct Hash {
  std::uint64_t value = 0x9e3779b97f4a7c15ull;

  Hash& add(std::uint64_t word) {
    value = hashMix(value, word);
    return *this;
  }
  Hash& add(std::string_view bytes) {
    add(std::uint64_t(bytes.size()));
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
      std::memcpy(&word, bytes.data() + i, 8);
      add(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    return add(tail);
  }
};

inline std::uint64_t hashOf(std::string_view bytes) { return Hash{}.add(bytes).value; }

}  // namespace ebook
