#pragma once

#include <memory>
#include <vector>

#include "platform/Event.hpp"
#include "platform/Geometry.hpp"

namespace ebook {

class Node;
class Stage;
class TextField;

// Where the pointer is and what it does there: hit testing, hover (enter and leave), press, click and
// release, a node following the pointer, and presses in input fields.
class PointerDispatch {
 public:
  explicit PointerDispatch(Stage& stage) : stage_(stage) {}

  void move(Point p);
  void down(Point p);
  void up(Point p);
  Point position() const { return pointer_; }
  Node* hitTest(Point p) const;
  Node* hovered() const;
  bool handCursorWanted() const;
  // Re-evaluates enter and leave under the pointer where it is; true when the handlers changed
  // anything visible.
  bool updateHover();

  void follow(Node& node);
  void stopFollowing();
  Node* dragged() const;

 private:
  std::vector<std::shared_ptr<Node>> chainOf(Node* n) const;
  void bubble(Event e, Node* target);
  void updateDrag();
  void pressInField(TextField& field, Point p);

  Stage& stage_;
  Point pointer_;
  std::vector<std::weak_ptr<Node>> hoverChain_;  // hovered target first, then its ancestors
  std::weak_ptr<Node> pressed_;
  // A second press soon after, at the same place, selects a word.
  struct FieldPress {
    std::weak_ptr<Node> field;
    double atMs = 0;
    Point where;
    bool repeatedBy(const TextField& f, double nowMs, Point p) const;
  } lastFieldPress_;
  std::weak_ptr<Node> dragged_;
  Point dragOffset_;
};

}  // namespace ebook
