#include "platform/FirstFrameCycles.hpp"

#include <algorithm>

namespace ebook {

void FirstFrameCycles::check() {
  for (const auto& [name, cls] : library_.all()) visit(*cls);
}

void FirstFrameCycles::visit(const ClipClass& cls) {
  if (state_.count(&cls)) return;
  state_[&cls] = State::Open;
  path_.push_back(&cls);
  for (const Layer& layer : cls.layers)
    for (const Placement& p : layer.items) follow(p);
  path_.pop_back();
  state_[&cls] = State::Done;
}

void FirstFrameCycles::follow(const Placement& p) {
  const auto* ref = std::get_if<ClipRef>(&p.content);
  const ClipClass* target = ref && p.first == 1 ? library_.find(ref->className) : nullptr;
  if (!target) return;
  const auto it = state_.find(target);
  if (it == state_.end())
    visit(*target);
  else if (it->second == State::Open)
    report(p, *target);
}

void FirstFrameCycles::report(const Placement& p, const ClipClass& target) {
  std::string chain;
  for (auto from = std::find(path_.begin(), path_.end(), &target); from != path_.end(); ++from)
    chain += (*from)->name + " -> ";
  errors_.push_back(p.pos.str() + ": class '" + target.name + "' contains itself on its first frame (" + chain +
                    target.name + ")");
}

}  // namespace ebook
