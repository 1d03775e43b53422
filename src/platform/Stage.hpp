#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"
#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Event.hpp"
#include "platform/Focus.hpp"
#include "platform/Node.hpp"
#include "platform/PointerDispatch.hpp"
#include "platform/SoundSystem.hpp"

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
  Palettes& palettes() { return palettes_; }
  DebugLog& log() { return log_; }
  Tweens& tweens() { return clock_.tweens(); }
  Timers& timers() { return clock_.timers(); }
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
  // The object for an authored class (the registry's kind, else a plain clip) before its frame 1 is
  // entered; nullptr for an unknown class or when the tree is as large as it may grow.
  std::shared_ptr<Clip> instantiate(const std::string& className);
  // Told the name of every class the stage is asked to make, known or not: what a tool learns of the
  // classes a stretch of the book needs.
  using ClassWatcher = std::function<void(const std::string&)>;
  void watchClasses(ClassWatcher watcher) { classWatcher_ = std::move(watcher); }

  // Virtual time.
  double now() const { return clock_.now(); }
  void advance(double ms) { clock_.advance(ms); }
  double nextDueIn() const { return clock_.nextDueIn(); }

  // Pointer input, in stage coordinates.
  void pointerMove(Point p) { pointer_.move(p); }
  void pointerDown(Point p) { pointer_.down(p); }
  void pointerUp(Point p) { pointer_.up(p); }
  Point pointerPos() const { return pointer_.position(); }
  Node* hitTest(Point p) const { return pointer_.hitTest(p); }
  Node* hovered() const { return pointer_.hovered(); }
  bool handCursorWanted() const { return pointer_.handCursorWanted(); }
  // Release anywhere on the stage.
  template <class Owner>
  void onRelease(Owner* owner, void (Owner::*method)(const EventInfo&)) { top_->on(Event::Release, owner, method); }
  template <class Owner>
  void offRelease(Owner* owner, void (Owner::*method)(const EventInfo&)) { top_->off(Event::Release, owner, method); }
  // An element following the pointer, keeping the offset at which it was grabbed.
  void followPointer(Node& node) { pointer_.follow(node); }
  void stopFollowing() { pointer_.stopFollowing(); }
  Node* dragged() const { return pointer_.dragged(); }

  // Keyboard.
  void setFocus(TextField* field) { focus_.set(field); }
  TextField* focus() const { return focus_.field(); }
  void textInput(const std::string& utf8) { focus_.textInput(utf8); }
  void keyDown(Key key) { focus_.keyDown(key); }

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
  friend class Node;  // counts the nodes alive and hands over the removed ones
  void endOperation();

  const Book& book_;
  const ClipRegistry& registry_;
  SoundSystem& sound_;
  DebugLog log_;
  DesktopRequests desktop_;
  TextMeasurer measurer_;
  ClassWatcher classWatcher_;
  Clock clock_;
  PointerDispatch pointer_;
  Focus focus_;
  Palettes palettes_;

  std::shared_ptr<Node> top_;
  std::shared_ptr<Clip> root_;
  std::vector<std::shared_ptr<Node>> retired_;
  int opDepth_ = 0;
  bool tearingDown_ = false;
  std::uint64_t revision_ = 1;
  std::size_t nodeCount_ = 0;
};

}  // namespace ebook
