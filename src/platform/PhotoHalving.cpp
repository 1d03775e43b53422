#include "platform/PhotoHalving.hpp"

#include <algorithm>

namespace ebook {

namespace {
// Past this a side of any real photo is 1 pixel.
constexpr int kMostHalvings = 30;
}  // namespace

long long halvedSide(long long side, int times) { return std::max(1LL, (side + (1LL << times) - 1) >> times); }

int photoHalvings(long long width, long long height, long long drawnWidth, long long drawnHeight) {
  const auto fits = [&](int t) {
    const long long w = halvedSide(width, t), h = halvedSide(height, t);
    return w >= drawnWidth && h >= drawnHeight && std::max(w, h) >= kSmallestPhotoSide;
  };
  int times = 0;
  while (times < kMostHalvings && fits(times + 1)) ++times;
  return times;
}

}  // namespace ebook
