/*
 * Searches the first-frame graph depth first for classes that contain themselves. Classes on the
 * current path are Open, so meeting one again closes a loop; Done classes are not entered again,
 * which keeps shared children from being walked twice.
 */
#include "platform/FirstFrameCycles.hpp"

#include <algorithm>

namespace ebook {

void FirstFrameCycles::check() {
  for (std::uint32_t i = 0; i < graph_.classes.size(); ++i)
    if (state_[i] == State::Unseen) visit(i);
}

void FirstFrameCycles::visit(std::uint32_t cls) {
  state_[cls] = State::Open;
  path_.push_back(cls);
  for (const FirstFrameGraph::Child& child : graph_.children[cls]) {
    if (state_[child.target] == State::Unseen)
      visit(child.target);
    else if (state_[child.target] == State::Open)
      report(*child.item, child.target);
  }
  path_.pop_back();
  state_[cls] = State::Done;
}

void FirstFrameCycles::report(const Placement& p, std::uint32_t target) {
  std::string chain;
  // The chain starts at the repeated class: path A, B, C with child B gives "B -> C -> B".
  for (auto from = std::find(path_.begin(), path_.end(), target); from != path_.end(); ++from)
    chain += graph_.classes[*from]->name + " -> ";
  const std::string& name = graph_.classes[target]->name;
  errors_.push_back(p.pos.str() + ": class '" + name + "' contains itself on its first frame (" + chain + name + ")");
}

}  // namespace ebook
