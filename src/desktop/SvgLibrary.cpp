/*
 * Opens librsvg at run time and looks up the functions the program calls, all or nothing: callers
 * get a complete table or null.
 */
#include "desktop/SvgLibrary.hpp"

#include <dlfcn.h>

#include <optional>

namespace ebook {

namespace {

constexpr const char* kSoname = "librsvg-2.so.2";

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Kept loaded to the end: pictures drawn by it may be drawn again at any time.
std::optional<SvgLibrary> load() {
  void* library = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  SvgLibrary l;
  // One missing function fails the whole load, so no caller needs to test a single pointer.
  if (resolve(library, "rsvg_handle_new_from_data", l.newFromData) && resolve(library, "rsvg_handle_set_dpi", l.setDpi) &&
      resolve(library, "rsvg_handle_get_intrinsic_size_in_pixels", l.intrinsicSizeInPixels) &&
      resolve(library, "rsvg_handle_get_intrinsic_dimensions", l.intrinsicDimensions) &&
      resolve(library, "rsvg_handle_render_document", l.renderDocument))
    return l;
  ::dlclose(library);
  return std::nullopt;
}

}  // namespace

const SvgLibrary* SvgLibrary::get() {
  // Initialised once, even with several threads calling; a failed load is remembered too and not
  // tried again.
  static const std::optional<SvgLibrary> library = load();
  return library ? &*library : nullptr;
}

}  // namespace ebook
