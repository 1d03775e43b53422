/*
 * Counts what a stage holds at one moment, so that two moments can be compared. Listeners are
 * summed by a walk over the whole node tree; the other counts are asked of the stage and its
 * parts.
 */
#include "app/tools/monkey/Census.hpp"

#include <vector>

#include "platform/Stage.hpp"

namespace ebook {
namespace {

std::size_t listenersUnder(const Node& top) {
  std::size_t total = 0;
  // An explicit stack keeps a deep tree from using up the call stack. It holds plain pointers, so
  // the tree must not change during the walk.
  std::vector<const Node*> stack{&top};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    for (Event e : kAllEvents) total += n->listenerCount(e);
    for (auto& c : n->children()) stack.push_back(c.get());
  }
  return total;
}

}  // namespace

Census Census::of(const Stage& stage) {
  // The cast serves timers() and sound(), through which only counts are read.
  Stage& s = const_cast<Stage&>(stage);
  return {stage.nodeCount(), listenersUnder(stage.top()), s.timers().size(), s.sound().liveChannels()};
}

std::string Census::str() const {
  return std::to_string(nodes) + " nodes, " + std::to_string(listeners) + " listeners, " + std::to_string(timers) +
         " timers, " + std::to_string(channels) + " channels";
}

}  // namespace ebook
