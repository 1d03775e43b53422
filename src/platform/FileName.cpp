/*
 * Supplies the one empty string that str() refers to when no name is held.
 */
#include "platform/FileName.hpp"

#include <ostream>

namespace ebook {

const std::string& FileName::none() {
  static const std::string empty;
  return empty;
}

std::ostream& operator<<(std::ostream& out, const FileName& name) { return out << name.str(); }

}  // namespace ebook
