#pragma once

#include <cstddef>

namespace ebook {

// Limits on pictures, so that a small file cannot take the machine's memory.
struct PictureLimits {
  std::size_t maxFileBytes = 32u << 20;
  // 4096 x 4096: four times a full HD screen, 64 MB decoded. A picture that says it is larger is not
  // decoded at all, and no picture is ever drawn from more pixels than this.
  long long maxPixels = 4096LL * 4096;
  // What the pictures kept at once may hold (their files' bytes and their decoded pixels); the least
  // recently drawn go first (and are read again if needed).
  std::size_t maxDecodedBytes = 256u << 20;
};

}  // namespace ebook
