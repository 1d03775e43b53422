#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Node.hpp"
#include "platform/SoundSystem.hpp"
#include "platform/TextField.hpp"
#include "platform/Timers.hpp"
#include "platform/Tweens.hpp"

namespace ebook {

class Clip;

// Requests the book makes of the desktop; the window acts on them, headless runs record them.
struct DesktopRequests {
  bool fullScreen = false;
  bool quit = false;
};

// The stage: the root of the display tree and everything that drives it on the one thread: the virtual
// clock (frames, timers, tweens), pointer and keyboard dispatch, focus, sound, the debug log and the
// deferred destruction of removed nodes.
class Stage {
 public:
  Stage(const Book& book, const ClipRegistry& registry, SoundSystem& sound);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  const Book& book() const { return book_; }
  const BookInfo& info() const { return book_.info; }
  SoundSystem& sound() { return sound_; }
  DebugLog& log() { return log_; }
  Tweens& tweens() { return tweens_; }
  Timers& timers() { return timers_; }
  DesktopRequests& desktop() { return desktop_; }

  // Creates the root clip (running its frame-1 steps) and puts it on the stage.
  Clip& start();
  Clip* root() const { return root_.get(); }
  Node& top() const { return *top_; }  // the stage's own node, parent of the root

  // Clips are built only while fewer nodes than this are alive: a small book whose classes nest many
  // instances of each other would otherwise build a tree that fills all memory.
  static constexpr std::size_t kMaxNodes = 250'000;

  // Makes an instance of an authored class with its whole subtree for frame 1, running the frame-1
  // scripts (children first). nullptr for an unknown class.
  std::shared_ptr<Clip> create(const std::string& className);
  // Same, without running any script: the timeline collects the new clips (children first) and runs
  // their scripts once the whole subtree exists.
  std::shared_ptr<Clip> build(const std::string& className, std::vector<std::weak_ptr<Clip>>& fresh);
  void runFirstFrameScripts(const std::vector<std::weak_ptr<Clip>>& fresh);

  // Virtual time.
  double now() const { return nowMs_; }
  void advance(double ms);
  // Time until something is due (a frame of a playing clip, a timer, a tween), or < 0 when idle.
  double nextDueIn() const;

  // Pointer input, in stage coordinates.
  void pointerMove(Point p);
  void pointerDown(Point p);
  void pointerUp(Point p);
  Point pointerPos() const { return pointer_; }
  Node* hitTest(Point p) const;
  Node* hovered() const;
  bool handCursorWanted() const;
  // Release anywhere on the stage.
  template <class Owner>
  void onRelease(Owner* owner, void (Owner::*method)(const EventInfo&)) { top_->on(Event::Release, owner, method); }
  template <class Owner>
  void offRelease(Owner* owner, void (Owner::*method)(const EventInfo&)) { top_->off(Event::Release, owner, method); }
  // An element following the pointer, keeping the offset at which it was grabbed.
  void followPointer(Node& node);
  void stopFollowing();
  Node* dragged() const;

  // Keyboard.
  void setFocus(TextField* field);
  TextField* focus() const;
  void textInput(const std::string& utf8);
  void keyDown(Key key);

  // Text measurement: the renderer installs the real one; the default estimates from the font size.
  using TextMeasurer = std::function<Rect(const TextSpec&)>;
  void setTextMeasurer(TextMeasurer m) { measurer_ = std::move(m); }
  Rect measure(const TextSpec& spec) const;

  // Removed nodes wait here until the operation that removed them has ended.
  void retire(std::shared_ptr<Node> node);
  void nodeDestroyed(const Node* node);
  // Bumped by every visible change; the renderer redraws only when it moved.
  std::uint64_t revision() const { return revision_; }
  void touch() { ++revision_; }
  std::size_t nodeCount() const { return nodeCount_; }

  // One operation: a pointer event, a tick, a key. Nested scopes count as one; the last one to end
  // destroys the retired nodes and re-evaluates the hover under a stationary pointer.
  class Operation {
   public:
    explicit Operation(Stage& s) : s_(s) { ++s_.opDepth_; }
    ~Operation() { s_.endOperation(); }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

   private:
    Stage& s_;
  };

 private:
  friend class Node;
  void endOperation();
  void tickFrames();
  void fireTimers();
  bool updateHover();
  void updateDrag();
  bool anyPlaying() const;
  std::vector<std::shared_ptr<Node>> chainOf(Node* n) const;
  void bubble(Event e, Node* target);
  void pressInField(TextField& field, Point p);

  const Book& book_;
  const ClipRegistry& registry_;
  SoundSystem& sound_;
  DebugLog log_;
  Tweens tweens_;
  Timers timers_;
  DesktopRequests desktop_;
  TextMeasurer measurer_;

  std::shared_ptr<Node> top_;
  std::shared_ptr<Clip> root_;
  std::vector<std::shared_ptr<Node>> retired_;
  int opDepth_ = 0;
  int buildDepth_ = 0;
  bool tearingDown_ = false;
  std::uint64_t revision_ = 1;
  std::size_t nodeCount_ = 0;

  double nowMs_ = 0;
  double nextFrameMs_ = 0;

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
  std::weak_ptr<Node> focus_;
};

}  // namespace ebook
