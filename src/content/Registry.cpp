#include "content/Registry.hpp"

namespace ebook {

ClipRegistry makeRegistry() {
  ClipRegistry registry;
  return registry;
}

}  // namespace ebook
