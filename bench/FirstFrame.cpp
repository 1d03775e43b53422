// The e-book up to its first frame on screen, then out at once: whole-process start-up figures.
#include <cstdlib>

#include "content/Registry.hpp"
#include "desktop/RunEbook.hpp"

int main() {
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  return ebook::runEbook(registry, [] { std::_Exit(0); });
}
