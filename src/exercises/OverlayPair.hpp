#pragma once

#include <string>

#include "platform/ParamReader.hpp"

namespace ebook {

// The correct and wrong overlay classes of an exercise; the exercises of one unit share theirs.
struct OverlayPair {
  std::string good;
  std::string wrong;
};

// The parameters correctOverlay and wrongOverlay, classes of the overlay kinds.
OverlayPair readOverlayPair(ParamReader& in);

}  // namespace ebook
