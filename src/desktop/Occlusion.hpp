#pragma once

#include <cairo.h>
#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Geometry.hpp"

namespace ebook {

class DisplayList;

// What the opaque boxes of a band hide: for each display item drawn in the band, the pixels that the
// items drawn after it paint opaque whatever lies beneath, so that neither the item's own graphic nor
// the canvas spends time on them. Most of a page's pixels lie beneath its panels and cards, and those
// beneath the page's backdrop.
class Occlusion {
 public:
  Occlusion();
  ~Occlusion();
  Occlusion(const Occlusion&) = delete;
  Occlusion& operator=(const Occlusion&) = delete;

  // For `band` (the indices of the items of `list` that meet the band, in drawing order) whose pixels to
  // draw lie within `extents` (output pixels); the regions are in the band's target pixels, which lie
  // (dx, dy) from output pixels.
  void build(const DisplayList& list, const std::vector<std::uint32_t>& band, const cairo_rectangle_int_t& extents, int dx, int dy);
  // Nothing hidden.
  void clear();
  // The target pixels hidden from item `i`'s own graphic, from its whole subtree (ending before `end`),
  // or from what lies beneath all the items; nullptr when none.
  const pixman_region32_t* belowOwn(std::size_t i) const { return level(i + 1); }
  const pixman_region32_t* belowSubtree(std::size_t end) const { return level(end); }
  const pixman_region32_t* belowAll() const { return level(0); }
  // Whether `hidden` holds every output pixel `box` may touch.
  bool hides(const pixman_region32_t* hidden, const Rect& box) const;

 private:
  // The covers of the band's items from item `from` on.
  const pixman_region32_t* level(std::size_t from) const;

  const std::vector<std::uint32_t>* band_ = nullptr;
  std::vector<std::uint32_t> levelAt_;    // for each place in the band: the level of the covers from there on
  std::vector<pixman_region32_t> levels_;  // each the one before it with one item's covers more; 0 is empty
  std::size_t used_ = 0;                   // levels of this band
  int dx_ = 0, dy_ = 0;
};

}  // namespace ebook
