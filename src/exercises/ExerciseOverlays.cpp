#include "exercises/ExerciseOverlays.hpp"

#include <algorithm>

#include "platform/Clip.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

// Where both overlays stand, in the exercise's own coordinates.
constexpr Point kOverlayPlace{-532, -260};

}  // namespace

ExerciseOverlays::ExerciseOverlays(Clip& exercise, OverlayPair pair) : exercise_(exercise), pair_(std::move(pair)) {}

void ExerciseOverlays::showCorrect(Handler close) {
  this->close(feedBack);
  this->close(fullAnswer);
  open(pair_.good, std::move(close), fullAnswer);
}

void ExerciseOverlays::showWrong(WrongFrame frame, Handler close) {
  if (frame == WrongFrame::Second) {
    this->close(feedBack);
    if (auto overlay = open(pair_.wrong, std::move(close), feedBack)) overlay->playFrom(2);
    return;
  }
  ++counter;
  this->close(feedBack);
  // The count has no upper bound; once it passes the overlay's last frame, the last frame is shown.
  if (auto overlay = open(pair_.wrong, std::move(close), feedBack))
    overlay->showFrame(std::min(counter, overlay->totalFrames()));
}

void ExerciseOverlays::clearForTryAgain() {
  close(fullAnswer);
  close(feedBack);
  counter = 1;
}

std::shared_ptr<Clip> ExerciseOverlays::open(const std::string& className, Handler close, Open& slot) {
  auto overlay = exercise_.stage().create(className);
  if (!overlay) return nullptr;
  overlay->setPosition(kOverlayPlace);
  exercise_.addChild(overlay);
  slot.clip = overlay;
  if (Node* exitTry = overlay->child(kOverlayClose)) {
    exitTry->setHandCursor(true);
    slot.close = close.key;
    exitTry->addListener(Event::Click, std::move(close));
  }
  return overlay;
}

// Removal is deferred by the stage, so this is safe inside the overlay's own click.
void ExerciseOverlays::close(Open& slot) {
  if (auto overlay = slot.clip.lock()) {
    if (Node* exitTry = overlay->child(kOverlayClose)) exitTry->removeListener(Event::Click, slot.close);
    exercise_.removeChild(overlay.get());
  }
  slot = {};
}

}  // namespace ebook
