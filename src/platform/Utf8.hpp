#pragma once

#include <cstddef>
#include <string_view>

// Stepping through UTF-8 text by code points (what a pupil sees as characters in the book's texts).
namespace ebook::utf8 {

constexpr bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

constexpr std::size_t codePoints(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += !isContinuation(c);
  return n;
}

// The byte just after the code point that starts at `pos`.
constexpr std::size_t nextBoundary(std::string_view s, std::size_t pos) {
  for (++pos; pos < s.size() && isContinuation(s[pos]);) ++pos;
  return pos;
}

// The byte at which the code point of index `codePoint` starts (the size when there are fewer).
constexpr std::size_t byteOffset(std::string_view s, std::size_t codePoint) {
  std::size_t i = 0;
  for (; i < s.size() && codePoint > 0; --codePoint) i = nextBoundary(s, i);
  return i;
}

}  // namespace ebook::utf8
