#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ClipClass.hpp"

namespace ebook {

// A library's classes in name order, each with the children its first frame makes: the item that
// names the child and the child's place in `classes`.
struct FirstFrameGraph {
  struct Child {
    const Placement* item = nullptr;
    std::uint32_t target = 0;
  };
  std::vector<const ClipClass*> classes;
  std::vector<std::vector<Child>> children;  // one list a class, in layer and item order
};

// Every clip builds its first frame when it is created, so a class reached again through first-frame
// children would be built without end. Reports each such loop once, at the item that closes it.
class FirstFrameCycles {
 public:
  FirstFrameCycles(const FirstFrameGraph& graph, std::vector<std::string>& errors)
      : graph_(graph), errors_(errors), state_(graph.classes.size(), State::Unseen) {}

  void check();

 private:
  enum class State : std::uint8_t { Unseen, Open, Done };

  void visit(std::uint32_t cls);
  void report(const Placement& p, std::uint32_t target);

  const FirstFrameGraph& graph_;
  std::vector<std::string>& errors_;
  std::vector<State> state_;
  std::vector<std::uint32_t> path_;  // the classes being visited, outermost first
};

}  // namespace ebook
