#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/SoundPlace.hpp"
#include "platform/SoundSystem.hpp"

namespace ebook {

// What a kind's behaviour expects of its class and promises about it, declared by the kind next to
// its behaviour from the class's parameters. The book checker, the sound list and the random pupil
// read it; none of them knows a kind by name.

// The frames of the class on which something is expected; last 0 stands for the class's last frame.
struct FrameSpan {
  int first = 1;
  int last = 0;

  static FrameSpan only(int frame) { return {frame, frame}; }
  static FrameSpan every() { return {1, 0}; }
  int lastOf(int classFrames) const { return last == 0 ? classFrames : last; }
};

// What the behaviour does with a named child decides what it must be.
enum class ChildSort {
  Element,  // anything it can find by name (shown, hidden, clicked, measured)
  Clip,     // an instance of a class
  Button,   // a clip with a normal frame 1 and a highlighted frame 2
  Text,     // a static text the behaviour fills
  Input,    // a field the pupil types into
};

// What a child is to the pupil who uses the book.
enum class Control {
  None,      // the behaviour shows, hides, moves or measures it
  Read,      // plays its narration
  Choose,    // an answer that is picked or toggled
  Drag,      // an item that belongs on the target named by `partner`
  Type,      // a field answered by typing
  Check,     // checks the answers
  TryAgain,  // starts the exercise over
  Close,     // closes what it stands in (an overlay, the exit dialog)
  Quit,      // ends the book
  Next,
  Back,
  Tab,       // shows the first page of a section
  Open,      // opens a unit
  Home,      // back to where the pupil came from
  Play,      // on from the intro
  Exit,      // asks whether to end the book
  Jump,      // shows a fixed page of the navigator
};

// What a solved exercise does with a child until try again.
enum class WhenSolved {
  Unchanged,
  TakesNoPointer,
  RunsNoHandler,  // it may take the pointer, but a click does nothing
  Inert,          // neither
  TakesNoTyping,
};

// What try again brings back of a child.
enum class AfterTryAgain { StateAfterSetUp, StateItHad };

struct ChildNeed {
  ChildNeed(std::string childName, ChildSort childSort = ChildSort::Element, FrameSpan on = FrameSpan::only(1),
            Control what = Control::None)
      : name(std::move(childName)), sort(childSort), frames(on), control(what) {}

  std::string name;
  ChildSort sort = ChildSort::Element;
  FrameSpan frames = FrameSpan::only(1);
  Control control = Control::None;
  std::string partner;             // Drag: the child it belongs on
  WhenSolved whenSolved = WhenSolved::Unchanged;
  AfterTryAgain afterTryAgain = AfterTryAgain::StateAfterSetUp;
  std::string ofKind;              // when set, an instance of the book's class of this kind
  std::string innerRole;           // the role of the child's own class in messages ("unit button")
  std::vector<ChildNeed> inner;    // what the child's own class must hold
};

// An instance of the book's class of `kind`, named or not, on `frames`.
struct InstanceNeed {
  std::string kind;
  std::string role;  // "units area", for messages when the book has no such class
  FrameSpan frames;
};

// A class the behaviour makes by name, and the frame it shows of it.
struct ClassUse {
  ClassUse(std::string used, std::string usedAs, int shownFrame = 1)
      : className(std::move(used)), role(std::move(usedAs)), frame(shownFrame) {}

  std::string className;
  std::string role;  // "correct overlay"
  int frame = 1;
};

// The labels the behaviour reads: exactly these, in this order, the first on frame 1.
struct LabelNeed {
  std::string label;
  std::string why;  // "the first page of section 0"
};

// A frame of the page navigator of `folder` that the behaviour shows, and the label in effect there.
struct PageShown {
  std::string folder;
  int page = 0;
  std::string label;
  std::string what;  // "the workbook button"
};

// A sound the behaviour can play and what it speaks.
struct KindSound {
  enum class Text {
    Effect,     // a made sound; `text` names it ("pop")
    Said,       // `text` is what it says
    Narration,  // the class's narration of `frame`, else the effect `text` (empty: nothing)
    Child,      // what the child `child` shows or is given to say
  };
  enum class Channel { Effect, Narration };  // a narration silences everything before it

  std::function<std::string(const SoundPlace&)> path;
  Text source = Text::Effect;
  std::string text;
  std::string child;  // the child whose click or press plays it; empty for the clip itself
  int frame = 0;      // Narration: the frame whose narration it speaks
  Channel channel = Channel::Effect;

  static KindSound effect(std::string path, std::string name);
};

// How a clip must stand in the tree.
enum class Standing {
  Anywhere,
  BookRoot,          // the clip the book starts from
  Page,              // some page of a unit navigator holds it
  InsidePageContent, // its grandparent is the navigator whose frame is its page
  Pages,             // its frames are the pages of a unit
  Dialog,            // added on top of the book's root while it is open, one at a time
  Overlay,           // shown by an exercise over itself, one of each verdict at a time
};

// What an overlay says of the answers.
enum class Verdict { None, Right, Wrong };

// The frame a wrong overlay shows: always its second, or the count of wrong checks plus one.
enum class WrongFrame { Second, TryCount };

// What the pointer over a hover-wired child shows besides growing.
enum class HoverLook { Grow, GrowAndHighlight };

// At most (or exactly) so many of these children show a look at once.
struct ChildGroup {
  enum class Look { OnFrame2, Shown };
  std::vector<std::string> children;
  Look look = Look::OnFrame2;
  int least = 0;
  int most = 1;
  std::string what;  // "tabs"
};

struct KindContract {
  std::string role;                  // how messages name the class: "panel", "navigator"
  std::string frameNoun = "frame";   // "page" where the frames are pages
  int leastFrames = 1;
  int exactFrames = 0;               // 0: any number from leastFrames on
  std::string framesWhy;
  bool autoplay = false;             // the class must play on its own
  Standing standing = Standing::Anywhere;
  std::string folder;                // the unit folder whose files it plays or narrates
  std::vector<ChildNeed> children;
  std::vector<InstanceNeed> instances;
  std::vector<ClassUse> uses;
  std::vector<LabelNeed> labels;
  std::vector<int> narratedFrames;   // the frames whose narration it plays; other narration texts are unused
  std::vector<PageShown> pagesShown;
  std::vector<KindSound> sounds;

  // What holds after every handler of the kind, for the random pupil.
  std::vector<ChildGroup> groups;
  Verdict verdict = Verdict::None;
  WrongFrame wrongFrame = WrongFrame::TryCount;
  std::string focusAfterSetUp;       // the child that has the keyboard after set-up and try again
  HoverLook hover = HoverLook::Grow;
  int timers = 0;                    // timers it may run at once
};

// The first child the contract names with `control`, or null.
inline const ChildNeed* childWith(const KindContract& contract, Control control) {
  for (const ChildNeed& c : contract.children)
    if (c.control == control) return &c;
  return nullptr;
}

inline KindSound KindSound::effect(std::string path, std::string name) {
  KindSound s;
  s.path = [path = std::move(path)](const SoundPlace&) { return path; };
  s.text = std::move(name);
  return s;
}

// Tells `sounds` that each file the contract's sounds name, for a clip standing at `at`, may be
// played soon: a backend that has to fetch its files fetches them now, not at the pupil's click.
inline void preloadSounds(const KindContract& contract, const SoundPlace& at, SoundSystem& sounds) {
  for (const KindSound& s : contract.sounds)
    if (s.path) sounds.preload(s.path(at));
}

}  // namespace ebook
