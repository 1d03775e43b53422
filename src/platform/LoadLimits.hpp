#pragma once

#include <cstddef>

namespace ebook {

// Limits that keep a small hostile file from making the loader use unbounded time or memory.
struct LoadLimits {
  std::size_t maxFileBytes = 16u << 20;
  std::size_t maxBookBytes = 64u << 20;  // book.yaml and every clips file together
  int maxDepth = 64;
  std::size_t maxNodes = 2'000'000;
  int maxFrames = 100'000;
};

}  // namespace ebook
