// The e-book up to its first frame on screen, then a clean exit: for whole-process start-up figures.
#include "content/Registry.hpp"
#include "desktop/RunEbook.hpp"

int main() {
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  return ebook::runEbook(registry, true);
}
