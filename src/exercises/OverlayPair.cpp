/*
 * Builds what the exercise kinds have in common: the contract they extend with their own children
 * and sounds, and the overlay classes read from their parameters.
 */
#include "exercises/OverlayPair.hpp"

#include "names/KindNames.hpp"

namespace ebook {

KindContract exerciseContract(std::string role, const OverlayPair& overlays, const ExerciseLooks& looks) {
  KindContract c;
  c.role = std::move(role);
  c.standing = Standing::Page;
  c.children = {{kCheckButton, ChildSort::Element, FrameSpan::only(1), Control::Check},
                {kTryAgainButton, ChildSort::Element, FrameSpan::only(1), Control::TryAgain}};
  // The looks belong to the check button, reached as the first child, so it must stay first in the
  // list above.
  c.children.front().whenSolved = looks.checkWhenSolved;
  c.children.front().afterTryAgain = looks.checkAfterTryAgain;
  c.wrongFrame = looks.wrongFrame;
  c.uses = {{overlays.good, "correct overlay"}, {overlays.wrong, "wrong overlay"}};
  return c;
}

OverlayPair readOverlayPair(ParamReader& in) {
  OverlayPair pair;
  pair.good = in.classRef("correctOverlay", kinds::kCorrectOverlay);
  pair.wrong = in.classRef("wrongOverlay", kinds::kWrongOverlay);
  return pair;
}

}  // namespace ebook
