#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Handler.hpp"

namespace ebook {

class Node;
using TimerId = std::uint64_t;

// Repeating timers over the stage's virtual time. A timer belongs to a node and ends with it. Ticks
// carry the overshoot forward: a 1000 ms timer ticks 8 times in exactly 8000 ms.
class Timers {
 public:
  TimerId create(const Node& owner, double periodMs);
  void start(TimerId id, double nowMs, Handler onTick);
  void stop(TimerId id);  // stops it and detaches its handler
  void destroy(TimerId id);
  void forget(const Node* owner);
  bool running(TimerId id) const;
  // Absolute time of the next tick due, or infinity when none runs.
  double nextDue() const;
  // Fires the earliest tick due at or before `nowMs`; false when none is due.
  bool fireOne(double nowMs);
  std::size_t size() const { return timers_.size(); }

 private:
  struct Timer {
    TimerId id = 0;
    const Node* owner = nullptr;
    double periodMs = 1;
    double nextDueMs = 0;
    bool running = false;
    Handler onTick;
  };
  Timer* find(TimerId id);
  const Timer* find(TimerId id) const;
  std::vector<Timer> timers_;
  TimerId nextId_ = 1;
};

}  // namespace ebook
