#pragma once

#include <string>
#include <vector>

#include "content/BookContracts.hpp"
#include "platform/Clip.hpp"

namespace ebook {

class Stage;

// One walk over the display tree after a step: every node in drawing order, and the ones that the
// pupil aims at and the checks look into, each known by its kind's contract.
class TreeScan {
 public:
  TreeScan(const Stage& stage, const BookContracts& contracts);

  const std::vector<Node*>& nodes() const { return nodes_; }
  // Shown nodes with the hand cursor that take the pointer: what a pupil sees as clickable.
  const std::vector<Node*>& clickables() const { return clickables_; }
  // Shown input fields.
  const std::vector<Node*>& inputs() const { return inputs_; }
  // Clips with next and back buttons: unit page sets and sub-page navigators.
  const std::vector<Clip*>& navigators() const { return navigators_; }
  // Clips with read buttons.
  const std::vector<Clip*>& readers() const { return readers_; }
  const std::vector<Clip*>& exercises() const { return exercises_; }
  // Every clip with a contract.
  const std::vector<Clip*>& bound() const { return bound_; }
  // The timers the clips in the tree may run at once.
  int timersAllowed() const { return timers_; }

  // The contract of a node's class, or null for a plain clip or a node that is no clip.
  const KindContract* contractOf(const Node& node) const;
  // The children of `clip` its contract names with `control`, in the contract's order.
  std::vector<Node*> controls(const Node& clip, Control control) const;
  Node* control(const Node& clip, Control control) const;
  // Whether `node` is a child its parent's contract names with `control`.
  bool is(const Node& node, Control control) const;
  // The first clip whose contract names a child with `control`, or the first of this standing.
  Clip* firstWith(Control control) const;
  Clip* firstStanding(Standing standing) const;
  // The first node of this authored class, or nullptr.
  Clip* firstOfClass(const std::string& className) const;
  bool standsAs(const Node& node, Standing standing) const;

 private:
  void visit(Node& node, bool shown);

  const BookContracts& contracts_;
  std::vector<Node*> nodes_;
  std::vector<Node*> clickables_;
  std::vector<Node*> inputs_;
  std::vector<Clip*> navigators_;
  std::vector<Clip*> readers_;
  std::vector<Clip*> exercises_;
  std::vector<Clip*> bound_;
  int timers_ = 0;
};

}  // namespace ebook
