/*
 * Sorts item indexes into bands of rows by vertical extent, so that after build and select, next
 * finds the following item of a band by binary search.
 */
#include "desktop/BandIndex.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/DisplayList.hpp"

namespace ebook {

void BandIndex::build(const std::vector<DisplayItem>& items, int rows, int top, int bottom) {
  rows_ = std::max(1, rows);
  first_ = top / rows_;
  const int last = (std::max(top + 1, bottom) - 1) / rows_;
  const std::size_t count = std::size_t(last - first_ + 1);
  if (bands_.size() < count) bands_.resize(count);
  for (std::size_t b = 0; b < count; ++b) bands_[b].clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& box = items[i].subtreeBox;
    if (box.empty()) continue;
    const int from = std::max(first_, int(std::floor(box.top)) / rows_);
    // Bottom edges are exclusive: with 64 rows a band, a box ending at 128 gives 127 / 64 = 1 and
    // stays out of band 2.
    const int to = std::min(last, (int(std::ceil(box.bottom)) - 1) / rows_);
    for (int b = from; b <= to; ++b) bands_[std::size_t(b - first_)].push_back(std::uint32_t(i));
  }
  band_ = 0;
}

std::size_t BandIndex::next(std::size_t from) const {
  if (band_ >= bands_.size()) return kNone;
  const auto& in = bands_[band_];
  // Items are appended in index order, so each list is already sorted.
  const auto it = std::lower_bound(in.begin(), in.end(), from, [](std::uint32_t i, std::size_t f) { return i < f; });
  return it == in.end() ? kNone : *it;
}

}  // namespace ebook
