#include "desktop/FreeMemory.hpp"

// Any C library header defines __GLIBC__ on glibc; without one first the test below is always false.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "desktop/HeldFonts.hpp"
#include "desktop/TextPainter.hpp"
#include "platform/ClipClass.hpp"

namespace ebook {

namespace {
// Classes kept read beyond those shown: a few pages' worth, so that the pages next, back and the tabs
// reach are not read again at the turn.
constexpr std::size_t kUnheldClassBytes = std::size_t(256) << 10;
}  // namespace

void returnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void returnUnusedMemory(const ClipLibrary& library, TextPainter& texts) {
  library.letGo(kUnheldClassBytes);
  texts.letGoOfGlyphs();
  dropUnheldFonts();
  returnFreeMemory();
}

}  // namespace ebook
