#pragma once

#include <string>

namespace ebook {

// The correct and wrong overlay classes of one unit, which every exercise of that unit uses.
struct OverlayPair {
  std::string good;
  std::string wrong;
};

}  // namespace ebook
