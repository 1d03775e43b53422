#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Handler.hpp"

namespace ebook {

class Node;
using TimerId = std::uint64_t;

// Repeating timers over virtual time. A timer belongs to a node and ends with it.
class Timers {
 public:
  TimerId create(Node& owner, double periodMs);
  void start(TimerId id, Handler onTick);
  void stop(TimerId id);  // stops and detaches its handler
  void destroy(TimerId id);
  void forget(const Node* owner);
  // The time until the next tick is due, or a negative number when none runs.
  double nextDueIn() const;
  // Fires every tick due within `ms`, in time order, each as its own operation.
  void fireDue(double nowMs);
  std::size_t size() const { return timers_.size(); }

 private:
  struct Timer {
    TimerId id;
    const Node* owner;
    double periodMs;
    double nextDueMs = 0;
    bool running = false;
    Handler onTick;
  };
  Timer* find(TimerId id);
  std::vector<Timer> timers_;
  TimerId nextId_ = 1;
  double nowMs_ = 0;
  friend class Stage;
};

}  // namespace ebook
