#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Handler.hpp"
#include "platform/Theme.hpp"

namespace ebook {

class Stage;
class Clip;
class TextField;

enum class NodeKind { Container, Clip, Shape, Text, Image };

struct ColorAdjust {
  double brightness = 0;  // -1..0: every colour channel times (1 + brightness)
};

// A node of the display tree. A node owns its children; a removed node is detached at once and
// destroyed when the current operation has ended (Stage::Operation), so no handler runs on freed memory.
class Node : public std::enable_shared_from_this<Node> {
 public:
  Node(Stage& stage, NodeKind kind);
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Stage& stage() const { return stage_; }
  NodeKind kind() const { return kind_; }
  virtual Clip* asClip() { return nullptr; }
  virtual TextField* asText() { return nullptr; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // The authored class of a clip; empty for other nodes.
  virtual const std::string& className() const;

  // Tree
  Node* parent() const { return parent_; }
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  Node* addChild(std::shared_ptr<Node> child);  // on top; moves it from its old parent
  Node* insertChild(std::shared_ptr<Node> child, std::size_t index);
  void removeChild(Node* child);
  void removeFromParent();
  Node* child(const std::string& name) const;
  std::size_t indexOf(const Node* child) const;
  bool isAncestorOf(const Node* n) const;
  bool onStage() const;

  // Placement
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v) { x_ = v; changed(); }
  void setY(double v) { y_ = v; changed(); }
  void setPosition(Point p) { x_ = p.x; y_ = p.y; changed(); }
  double scaleX() const { return sx_; }
  double scaleY() const { return sy_; }
  void setScaleX(double v) { sx_ = v; changed(); }
  void setScaleY(double v) { sy_ = v; changed(); }
  double rotation() const { return rotation_; }
  void setRotation(double deg) { rotation_ = deg; changed(); }
  double alpha() const { return alpha_; }
  void setAlpha(double a) { alpha_ = a; changed(); }
  bool visible() const { return visible_; }
  void setVisible(bool v);
  // Width and height in the parent's space; setting one sets the scale.
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);
  ColorAdjust colorAdjust() const { return color_; }
  void setColorAdjust(ColorAdjust c) { color_ = c; changed(); }

  // Pointer
  // A node that does not take pointer events is passed through (its children may still be hit);
  // a node that takes them as one whole is the target of every hit inside it.
  bool takesPointer() const { return takesPointer_; }
  void setTakesPointer(bool on);
  bool pointerAsWhole() const { return asWhole_; }
  void setPointerAsWhole(bool on);
  bool handCursor() const { return hand_; }
  void setHandCursor(bool on);
  // A button that takes no clicks anywhere inside it (Refused), or takes them again with its parts hit
  // on their own (Taken). Refused makes it ignore the pointer as one whole: a part that is a clip of
  // its own would otherwise still be hit and pass the click up to it.
  enum class Clicks { Refused, Taken };
  void setTakesClicks(Clicks clicks);

  // Listeners are keyed by (event, owner, method): adding one twice adds nothing.
  template <class Owner>
  void on(Event e, Owner* owner, void (Owner::*method)(const EventInfo&)) {
    addListener(e, Handler::of(owner, method));
  }
  template <class Owner>
  void off(Event e, Owner* owner, void (Owner::*method)(const EventInfo&)) {
    removeListener(e, Handler::of(owner, method).key);
  }
  void addListener(Event e, Handler h);
  void removeListener(Event e, const HandlerKey& key);
  std::size_t listenerCount(Event e) const;
  // The keys of the live listeners for e, in the order they run; for tools that check the wiring.
  std::vector<HandlerKey> listenerKeys(Event e) const;
  void removeListenersOwnedBy(const void* owner);
  // Runs this node's listeners for e (those present when the dispatch began).
  void dispatch(Event e, EventInfo info);

  // Geometry
  Matrix localMatrix() const { return Matrix::of(x_, y_, sx_, sy_, rotation_); }
  Matrix toStage() const;  // local space to stage space
  Point globalToLocal(Point stagePoint) const { return toStage().inverse().apply(stagePoint); }
  Point localToGlobal(Point local) const { return toStage().apply(local); }
  // Drawn area of the node's own graphics, in its local space.
  virtual Rect ownBounds() const { return {}; }
  virtual bool ownContains(Point) const { return false; }
  // Box of the visible drawn subtree, in the space of `space` (nullptr: the stage).
  Rect bounds(const Node* space) const;
  bool containsStagePoint(Point stagePoint) const;  // any visible graphic of the subtree

  // Change tracking for the renderer: a counter bumped by every visible change.
  void changed();

  // Theme colours: a node takes those of the clips around it whenever it gets a new parent.
  const Palette& enclosingPalette() const;
  virtual const Palette* ownPalette() const { return nullptr; }
  virtual void takePalette(const Palette& /*outer*/) {}

 protected:
  Stage& stage_;

 private:
  struct Listener {
    Event event;
    Handler handler;
    bool removed = false;
  };
  void localBoundsInto(const Matrix& m, Rect& out) const;

  NodeKind kind_;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  double x_ = 0, y_ = 0, sx_ = 1, sy_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  ColorAdjust color_;
  bool takesPointer_ = true;
  bool asWhole_ = false;
  bool hand_ = false;
  std::vector<Listener> listeners_;
  int dispatchDepth_ = 0;
};

}  // namespace ebook
