/*
 * Finds an easing function by its exact name, upper and lower case told apart.
 */
#include "platform/Easing.hpp"

namespace ebook {

EasingFn easingByName(const std::string& name) {
  if (name == "easeoutelastic") return easeOutElastic;
  if (name == "easeIN") return easeInQuad;
  if (name == "linear") return easeLinear;
  return nullptr;
}

}  // namespace ebook
