#include "desktop/FreeMemory.hpp"

// Any C library header defines __GLIBC__ on glibc; without one first the test below is always false.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ebook {

void returnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace ebook
