#pragma once

#include <string>

#include "platform/KindContract.hpp"
#include "platform/ParamReader.hpp"

namespace ebook {

// The correct and wrong overlay classes of an exercise; the exercises of one unit share theirs.
struct OverlayPair {
  std::string good;
  std::string wrong;
};

// The parameters correctOverlay and wrongOverlay, classes of the overlay kinds.
OverlayPair readOverlayPair(ParamReader& in);

// The overlay's button that closes it, on every frame.
inline constexpr const char* kOverlayClose = "exitTry";
// The buttons every exercise wires on its first frame.
inline constexpr const char* kCheckButton = "checkBtn";
inline constexpr const char* kTryAgainButton = "againBtn";

// What every exercise expects: its two buttons, its overlays, a page to stand on.
// How a kind's check button and wrong overlay behave, for its contract.
struct ExerciseLooks {
  WrongFrame wrongFrame = WrongFrame::TryCount;
  WhenSolved checkWhenSolved = WhenSolved::Inert;
  AfterTryAgain checkAfterTryAgain = AfterTryAgain::StateAfterSetUp;
};
KindContract exerciseContract(std::string role, const OverlayPair& overlays, const ExerciseLooks& looks);

}  // namespace ebook
