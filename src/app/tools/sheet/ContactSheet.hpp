#pragma once

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ebook::sheet {

// One picture of many small views, in rows under a title, each with its caption, for a publisher to
// review a whole unit at a glance.
class ContactSheet {
 public:
  ContactSheet(std::string title, int thumbWidth, int thumbHeight);

  // Keeps a copy of `view` (an image surface of the thumbnail size) with its caption.
  void add(cairo_surface_t* view, std::string caption);
  std::size_t size() const { return views_.size(); }
  // The sheet as a PNG at `file`; false when it cannot be written.
  bool writePng(const std::filesystem::path& file) const;

 private:
  struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
  struct View {
    Surface picture;
    std::string caption;
  };

  std::string title_;
  int thumbWidth_, thumbHeight_;
  std::vector<View> views_;
};

}  // namespace ebook::sheet
