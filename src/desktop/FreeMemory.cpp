#include "desktop/FreeMemory.hpp"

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
