#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ebook {

class Clip;
class Node;
class Stage;

// One walk over the display tree after a step: every node in drawing order, and the ones that the
// pupil aims at and the checks look into.
// The kind of the node's class; empty for a plain clip or a node that is no clip.
std::string_view kindOf(const Node& node);
bool isOverlay(const Node& node);
// The frame on which the book's intro stops and wires its play button.
int introPlayFrame(const Clip& intro);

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
  // The first clip whose class is of this kind, or nullptr.
  Clip* firstOfKind(std::string_view kind) const;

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
