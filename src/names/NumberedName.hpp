#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace ebook {

// The index of a numbered child, read by cutting its fixed prefix: "read10" is 10. A name too short
// or not ending in decimal digits gives 0, which the parameter tables never produce.
inline unsigned indexAfter(std::string_view name, std::size_t prefixLength) {
  if (name.size() <= prefixLength) return 0;
  unsigned value = 0;
  auto digits = name.substr(prefixLength);
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

inline std::string numbered(std::string_view prefix, unsigned index) { return std::string(prefix) + std::to_string(index); }

}  // namespace ebook
