/*
 * Keeps timers in one vector and fires a single tick per fireOne call, the earliest due first. Ids
 * are not reused, so starting or stopping a destroyed timer finds nothing and does nothing.
 */
#include "platform/Timers.hpp"

#include <algorithm>

namespace ebook {

TimerId Timers::create(const Node& owner, double periodMs) {
  Timer t;
  t.id = nextId_;
  t.owner = &owner;
  // A period of 0 would leave the due time unmoved after a tick, and fireOne would find the same
  // timer due for ever.
  t.periodMs = std::max(periodMs, 1.0);
  timers_.push_back(std::move(t));
  return nextId_++;
}

Timers::Timer* Timers::find(TimerId id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
  return it == timers_.end() ? nullptr : &*it;
}

const Timers::Timer* Timers::find(TimerId id) const { return const_cast<Timers*>(this)->find(id); }

void Timers::start(TimerId id, double nowMs, Handler onTick) {
  if (Timer* t = find(id)) {
    t->running = true;
    t->nextDueMs = nowMs + t->periodMs;
    t->onTick = std::move(onTick);
  }
}

void Timers::stop(TimerId id) {
  if (Timer* t = find(id)) {
    t->running = false;
    t->onTick = {};
  }
}

void Timers::destroy(TimerId id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.id == id; });
}

void Timers::forget(const Node* owner) {
  std::erase_if(timers_, [&](const Timer& t) { return t.owner == owner; });
}

bool Timers::running(TimerId id) const {
  const Timer* t = find(id);
  return t && t->running;
}

double Timers::nextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const Timer& t : timers_)
    if (t.running) due = std::min(due, t.nextDueMs);
  return due;
}

bool Timers::fireOne(double nowMs) {
  Timer* earliest = nullptr;
  for (Timer& t : timers_)
    if (t.running && t.nextDueMs <= nowMs && (!earliest || t.nextDueMs < earliest->nextDueMs)) earliest = &t;
  if (!earliest) return false;
  // Counted from the due time, not from now: a 100 ms timer due at 300 and fired at 350 is next
  // due at 400. This comes before the call, since the handler may change the vector and leave the
  // pointer dangling.
  earliest->nextDueMs += earliest->periodMs;
  auto call = earliest->onTick.call;  // the handler may stop or destroy its own timer
  if (call) call(EventInfo{});
  return true;
}

}  // namespace ebook
