#pragma once

#include <cstddef>

namespace ebook {

// Limits that keep a small hostile file, or a book of many files each within its own limits, from
// making the loader use unbounded time or memory.
struct LoadLimits {
  std::size_t maxFileBytes = 16u << 20;
  std::size_t maxBookBytes = 64u << 20;  // book.yaml and every clips file together
  int maxDepth = 64;
  std::size_t maxNodes = 2'000'000;  // YAML nodes in the whole book
  int maxFrames = 100'000;
  std::size_t maxTextChars = 100'000;       // one text
  std::size_t maxBookTextBytes = 8u << 20;  // every text of the book together
  std::size_t maxErrors = 50;               // lines shown; the rest are counted in one last line
};

}  // namespace ebook
