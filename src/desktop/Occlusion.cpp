/*
 * Builds, from the last item of a band back to the first, a stack of growing regions that later
 * items cover, then answers queries by looking up the level for a place in the band. The regions
 * are kept from band to band and overwritten, so build() must run before each band's queries.
 */
#include "desktop/Occlusion.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/DisplayList.hpp"

namespace ebook {

Occlusion::Occlusion() {
  levels_.emplace_back();
  pixman_region32_init(&levels_[0]);
  used_ = 1;
}

Occlusion::~Occlusion() {
  for (pixman_region32_t& r : levels_) pixman_region32_fini(&r);
}

void Occlusion::clear() {
  band_ = nullptr;
  used_ = 1;
}

void Occlusion::build(const DisplayList& list, const std::vector<std::uint32_t>& band, const cairo_rectangle_int_t& extents,
                      int dx, int dy) {
  // Only the address is kept: the band must outlive the queries and stay unchanged.
  band_ = &band;
  dx_ = dx;
  dy_ = dy;
  used_ = 1;
  levelAt_.resize(band.size() + 1);
  levelAt_[band.size()] = 0;
  const Rect within = Rect::ofSize(extents.x, extents.y, extents.width, extents.height);
  for (std::size_t k = band.size(); k-- > 0;) {
    // An item without covers in the extents shares the level of those after it. If only the first
    // and last of three items have covers, levelAt_ becomes 2, 1, 1, 0.
    levelAt_[k] = std::uint32_t(used_ - 1);
    bool added = false;
    for (const Rect& c : list.covers(list.items()[band[k]])) {
      const Rect r{std::max(c.left, within.left), std::max(c.top, within.top), std::min(c.right, within.right),
                   std::min(c.bottom, within.bottom)};
      if (r.right <= r.left || r.bottom <= r.top) continue;
      if (!added) {
        // Growing may move the regions, so it happens before any pointer to one is taken.
        if (used_ == levels_.size()) {
          levels_.emplace_back();
          pixman_region32_init(&levels_.back());
        }
        pixman_region32_copy(&levels_[used_], &levels_[used_ - 1]);
        ++used_;
        added = true;
      }
      pixman_region32_union_rect(&levels_[used_ - 1], &levels_[used_ - 1], int(r.left) + dx, int(r.top) + dy,
                                 unsigned(r.right - r.left), unsigned(r.bottom - r.top));
    }
    if (added) levelAt_[k] = std::uint32_t(used_ - 1);
  }
}

const pixman_region32_t* Occlusion::level(std::size_t from) const {
  if (!band_) return nullptr;
  // For a band of items 2, 5 and 9, from = 3 finds place 1, the covers of 5 and 9; from = 10 finds
  // the end, where nothing is hidden.
  const auto at = std::lower_bound(band_->begin(), band_->end(), from, [](std::uint32_t i, std::size_t f) { return i < f; });
  const std::uint32_t l = levelAt_[std::size_t(at - band_->begin())];
  return l == 0 ? nullptr : &levels_[l];
}

bool Occlusion::hides(const pixman_region32_t* hidden, const Rect& box) const {
  if (!hidden || box.empty()) return false;
  // Rounded outwards, so a box from 10.2 to 19.5 must be hidden from 10 to 20. Partial overlap
  // counts as not hidden.
  const pixman_box32_t px{int(std::floor(box.left)) + dx_, int(std::floor(box.top)) + dy_, int(std::ceil(box.right)) + dx_,
                          int(std::ceil(box.bottom)) + dy_};
  return pixman_region32_contains_rectangle(hidden, &px) == PIXMAN_REGION_IN;
}

}  // namespace ebook
