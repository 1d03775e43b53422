#include "content/Registry.hpp"

#include "content/Tables.hpp"

namespace ebook {

ClipRegistry makeRegistry() {
  ClipRegistry registry;
  bindShell(registry);
  bindPages(registry);
  bindReadAloud(registry);
  bindExercises(registry);
  return registry;
}

}  // namespace ebook
