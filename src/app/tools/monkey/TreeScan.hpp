#pragma once

#include <string>
#include <vector>

namespace ebook {

class Clip;
class Node;
class Stage;

// One walk over the display tree after a step: every node in drawing order, and the ones that the
// pupil aims at and the checks look into.
class TreeScan {
 public:
  explicit TreeScan(const Stage& stage);

  const std::vector<Node*>& nodes() const { return nodes_; }
  // Shown nodes with the hand cursor that take the pointer: what a pupil sees as clickable.
  const std::vector<Node*>& clickables() const { return clickables_; }
  // Shown input fields.
  const std::vector<Node*>& inputs() const { return inputs_; }
  // Unit page navigators and sub-page navigators.
  const std::vector<Clip*>& navigators() const { return navigators_; }
  const std::vector<Clip*>& panels() const { return panels_; }
  const std::vector<Clip*>& exercises() const { return exercises_; }
  const std::vector<Clip*>& timedClips() const { return timed_; }
  // The first node of this authored class, or nullptr.
  Clip* firstOfClass(const std::string& className) const;

 private:
  void visit(Node& node, bool shown);

  std::vector<Node*> nodes_;
  std::vector<Node*> clickables_;
  std::vector<Node*> inputs_;
  std::vector<Clip*> navigators_;
  std::vector<Clip*> panels_;
  std::vector<Clip*> exercises_;
  std::vector<Clip*> timed_;
};

}  // namespace ebook
