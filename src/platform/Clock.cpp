#include "platform/Clock.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Clip.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

constexpr double kTweenStepMs = 1000.0 / 60;

}  // namespace

Clock::Clock(Stage& stage, double fps) : stage_(stage), frameMs_(1000.0 / std::max(1.0, fps)), nextFrameMs_(frameMs_) {}

void Clock::advance(double ms) {
  const double end = nowMs_ + std::max(0.0, ms);
  for (;;) {
    const double frameDue = nextFrameMs_;
    const double timerDue = timers_.nextDue();
    const double due = std::min(frameDue, timerDue);
    if (due > end) break;
    tweens_.advance(due - nowMs_);
    nowMs_ = due;
    if (timerDue <= frameDue) {
      fireTimers();
    } else {
      nextFrameMs_ += frameMs_;
      tickFrames();
    }
  }
  tweens_.advance(end - nowMs_);
  nowMs_ = end;
  // An empty operation of its own: its end re-evaluates the hover, as tween steps can move nodes
  // under a stationary pointer.
  Stage::Operation op(stage_);
}

// Each tick is an operation of its own, so what one tick's handlers remove is gone before the next.
void Clock::fireTimers() {
  while (true) {
    Stage::Operation op(stage_);
    if (!timers_.fireOne(nowMs_)) break;
  }
}

// The clips playing when the tick starts advance, in drawing order; one removed by an earlier one's
// frame script is skipped.
void Clock::tickFrames() {
  Stage::Operation op(stage_);
  std::vector<std::weak_ptr<Clip>> playing;
  std::vector<Node*> stack{&stage_.top()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (Clip* c = n->asClip(); c && c->playing()) playing.push_back(std::static_pointer_cast<Clip>(c->shared_from_this()));
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  for (auto& weak : playing)
    if (auto c = weak.lock(); c && c->onStage()) c->advanceFrame();
}

bool Clock::anyPlaying() const {
  std::vector<const Node*> stack{&stage_.top()};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (const Clip* c = const_cast<Node*>(n)->asClip(); c && c->playing() && c->totalFrames() > 1) return true;
    for (auto& child : n->children()) stack.push_back(child.get());
  }
  return false;
}

double Clock::nextDueIn() const {
  double due = std::numeric_limits<double>::infinity();
  if (anyPlaying()) due = nextFrameMs_ - nowMs_;
  due = std::min(due, timers_.nextDue() - nowMs_);
  if (tweens_.running()) due = std::min(due, kTweenStepMs);
  return std::isinf(due) ? -1 : std::max(0.0, due);
}

}  // namespace ebook
