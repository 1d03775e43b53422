#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ebook {

struct DisplayItem;

// Which display items meet each band of rows, found in one pass over the items, so that drawing a
// band visits only what may paint there. An item's subtree box holds its children's, so walking a
// band's items from any item on, skipping subtrees, meets exactly the siblings that reach the band.
class BandIndex {
 public:
  static constexpr std::size_t kNone = SIZE_MAX;
  // Bands of `rows` rows starting at multiples of it, for the rows [top, bottom).
  void build(const std::vector<DisplayItem>& items, int rows, int top, int bottom);
  void select(int bandTop) { band_ = std::size_t((bandTop - first_ * rows_) / rows_); }
  // The items that meet the selected band, in order.
  const std::vector<std::uint32_t>& selected() const { return band_ < bands_.size() ? bands_[band_] : none_; }
  // The first item at or after `from` that meets the selected band, or kNone.
  std::size_t next(std::size_t from) const;

 private:
  std::vector<std::vector<std::uint32_t>> bands_;
  std::vector<std::uint32_t> none_;
  std::size_t band_ = 0;
  int rows_ = 1;
  int first_ = 0;
};

}  // namespace ebook
