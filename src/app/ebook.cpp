/*
 * Builds the clip registry and returns the desktop runner's result as exit status.
 */
#include "content/Registry.hpp"
#include "desktop/RunEbook.hpp"

int main() {
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  return ebook::runEbook(registry);
}
