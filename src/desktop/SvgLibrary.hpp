#pragma once

#include <librsvg/rsvg.h>

namespace ebook {

// librsvg, loaded when the first SVG picture is read rather than with the program: a book without SVG
// pictures never maps it, nor libxml2 and ICU with it (about 3 MB of the process, most of it pages
// relocated at load and so never shared).
class SvgLibrary {
 public:
  // The library's functions, loaded on first use; null when librsvg is not installed.
  static const SvgLibrary* get();

  decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
  decltype(&rsvg_handle_set_dpi) setDpi = nullptr;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels = nullptr;
  decltype(&rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions = nullptr;
  decltype(&rsvg_handle_render_document) renderDocument = nullptr;
};

}  // namespace ebook
