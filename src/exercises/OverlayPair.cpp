#include "exercises/OverlayPair.hpp"

#include "names/KindNames.hpp"

namespace ebook {

OverlayPair readOverlayPair(ParamReader& in) {
  OverlayPair pair;
  pair.good = in.classRef("correctOverlay", kinds::kCorrectOverlay);
  pair.wrong = in.classRef("wrongOverlay", kinds::kWrongOverlay);
  return pair;
}

}  // namespace ebook
