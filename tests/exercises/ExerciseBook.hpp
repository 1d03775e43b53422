#pragma once

#include <string>
#include <vector>

#include "exercises/ExerciseCases.hpp"
#include "platform/Clip.hpp"
#include "platform/ScriptedSession.hpp"
#include "platform/TextField.hpp"
#include "support/TestBook.hpp"

namespace ebook::test {

// Small authored books for the exercise tests. The exercise stands as `ex` at 640,360 of a bare page;
// its overlays (at -532,-260) then cover the stage's upper left, clear of the children laid out here.

inline std::string num(double v) { return std::to_string(static_cast<int>(v)); }

inline std::string at(double x, double y) { return "[" + num(x) + ", " + num(y) + "]"; }

inline std::string pageYaml(const std::string& exerciseClass) {
  return "---\nclass: Page\nlayers:\n  - items:\n      - {clip: " + exerciseClass + ", name: ex, at: [640, 360]}\n";
}

// A class of `frames` frames drawn as one w x h box from its origin on every frame.
inline std::string boxClass(const std::string& name, int frames, double w, double h, const std::string& fill) {
  return "---\nclass: " + name + "\nframes: " + std::to_string(frames) + "\nlayers:\n  - items:\n      - {rect: {x: 0, y: 0, w: " +
         num(w) + ", h: " + num(h) + ", fill: \"" + fill + "\"}}\n";
}

inline std::string overlayClass(const std::string& name, int frames) {
  return "---\nclass: " + name + "\nframes: " + std::to_string(frames) +
         "\nlayers:\n  - items:\n      - {rect: {x: 0, y: 0, w: 400, h: 300, fill: \"#eef\"}}\n"
         "      - {clip: CloseBox, name: exitTry, at: [360, 10]}\n";
}

// Correct overlays have 2 frames; wrong overlays 4, so a fourth wrong check passes the last frame.
inline constexpr int kWrongOverlayFrames = 4;

inline std::string sharedYaml() {
  std::string out = boxClass("CloseBox", 1, 30, 30, "#c33") + boxClass("Button", 1, 60, 40, "#36c") +
                    boxClass("Item", 2, 60, 40, "#fc6") + boxClass("Slot", 1, 60, 40, "#ddd") +
                    boxClass("Toggle", 2, 60, 40, "#9c9") + boxClass("choose21_unit2", 2, 60, 40, "#c9c") +
                    boxClass("PlainArea", 1, 100, 40, "#ccc");
  for (int n = 1; n <= 4; ++n) {
    const std::string k = std::to_string(n);
    out += overlayClass("Good" + k + "a", 2) + overlayClass("Wrong" + k + "a", kWrongOverlayFrames);
    out += boxClass("Selector" + k + "a", 3, 100, 40, "#f80");
  }
  return out;
}

inline std::string buttonsYaml() {
  return "      - {clip: Button, name: checkBtn, at: [400, 250]}\n"
         "      - {clip: Button, name: againBtn, at: [500, 250]}\n";
}

// Targets in a row at y 50, 70 apart (10 between neighbours); items below them at y 150. Items are
// drawn above the targets, so a placed item is what the pointer hits.
inline constexpr double kSlotGap = 70;
inline double slotX(unsigned i) { return -450 + kSlotGap * i; }
inline constexpr double kSlotY = 50;
inline constexpr double kItemY = 150;

inline std::string dragDropYaml(const std::string& cls, unsigned pairs) {
  std::string drops, drags;
  for (unsigned i = 0; i < pairs; ++i) {
    drops += "      - {clip: Slot, name: drop" + std::to_string(i) + ", at: " + at(slotX(i), kSlotY) + "}\n";
    drags += "      - {clip: Item, name: drag" + std::to_string(i) + ", at: " + at(slotX(i), kItemY) + "}\n";
  }
  return "---\nclass: " + cls + "\nlayers:\n  - items:\n" + drops + "  - items:\n" + drags + "  - items:\n" +
         buttonsYaml();
}

inline std::string fillInYaml(const std::string& cls, unsigned fields) {
  std::string items;
  for (unsigned i = 0; i < fields; ++i)
    items += "      - {input: {x: 0, y: 0, w: 50, h: 40}, name: inPut" + std::to_string(i) +
             ", at: " + at(-100 + 60.0 * (i % 10), -300 + 60.0 * (i / 10)) + "}\n";
  return "---\nclass: " + cls + "\nlayers:\n  - items:\n" + items + buttonsYaml();
}

// Choice areas are scaled, so a selector must take their size rather than keep its own.
inline constexpr double kAreaX[] = {0, 0, 130};  // by choice number
inline double areaY(unsigned question) { return -330 + 45.0 * (question - 1); }

inline std::string choiceYaml(const std::string& cls, unsigned questions, const std::string& areaClass) {
  std::string items;
  for (unsigned q = 1; q <= questions; ++q)
    for (unsigned c = 1; c <= 2; ++c)
      items += "      - {clip: " + areaClass + ", name: ch" + std::to_string(q) + std::to_string(c) +
               ", at: " + at(kAreaX[c], areaY(q)) + ", scale: [1.1, 0.9]}\n";
  return "---\nclass: " + cls + "\nlayers:\n  - items:\n" + items + buttonsYaml();
}

inline std::string selectYaml(const std::string& cls, unsigned choices, const std::string& choiceClass) {
  std::string items;
  for (unsigned c = 1; c <= choices; ++c)
    items += "      - {clip: " + choiceClass + ", name: ch" + std::to_string(c) +
             ", at: " + at(80.0 * ((c - 1) % 7), -300 + 60.0 * ((c - 1) / 7)) + "}\n";
  return "---\nclass: " + cls + "\nlayers:\n  - items:\n" + items + buttonsYaml();
}

// The fixture of one row; plain choice clips are drawn as PlainArea (choice) and Toggle (select).
inline std::string yamlOf(const DragDropCase& c) { return dragDropYaml(c.cls, c.pairs); }
inline std::string yamlOf(const FillInCase& c) { return fillInYaml(c.cls, unsigned(c.answers.size())); }
inline std::string yamlOf(const ChoiceCase& c) {
  return choiceYaml(c.cls, c.questions(), c.areaClass.empty() ? "PlainArea" : c.areaClass);
}
inline std::string yamlOf(const SelectCase& c) {
  return selectYaml(c.cls, c.choices, c.choiceClass.empty() ? "Toggle" : c.choiceClass);
}

// A run of one exercise on a bare page, driven through the pointer and the keyboard.
class ExerciseRun {
 public:
  explicit ExerciseRun(const std::string& exerciseClass, const std::string& exerciseYaml)
      : ExerciseRun(bookWithSampleKinds("Page", pageYaml(exerciseClass) + exerciseYaml + sharedYaml())) {}
  // A book whose root holds the exercise as its child `ex`.
  explicit ExerciseRun(Book book) : book_(std::move(book)), session_(book_, registry()) { session_.start(); }

  ScriptedSession& session() { return session_; }
  Stage& stage() { return session_.stage(); }
  Node& node(const std::string& child) { return session_.get("root/ex/" + child); }
  Clip& clip(const std::string& child) { return *node(child).asClip(); }
  TextField& field(const std::string& child) { return *node(child).asText(); }
  Clip& exercise() { return *session_.get("root/ex").asClip(); }

  void click(const std::string& child) { session_.click(node(child)); }
  void type(const std::string& text) { stage().textInput(text); }
  void typeInto(const std::string& child, const std::string& text) {
    click(child);
    type(text);
  }
  // Presses the item and lets it go where its origin is `to`, in the exercise's coordinates.
  void moveItem(const std::string& item, Point to) {
    Node& n = node(item);
    const Point from = session_.centreOf(n);
    const Point shift{to.x - n.x(), to.y - n.y()};
    session_.press(n);
    session_.moveTo({from.x + shift.x, from.y + shift.y});
    session_.release();
  }
  void dragOnto(const std::string& item, const std::string& target) { session_.drag(node(item), node(target)); }
  void advanceFrames(int n) { stage().advance(n * 1000.0 / 24 + 1); }

  // The exercise's children of one class (its open overlays or selectors).
  std::vector<Clip*> childrenOf(const std::string& cls) {
    std::vector<Clip*> out;
    for (auto& c : exercise().children())
      if (c->className() == cls) out.push_back(c->asClip());
    return out;
  }
  Clip* only(const std::string& cls) {
    auto all = childrenOf(cls);
    EXPECT_EQ(all.size(), 1u) << "open " << cls;
    return all.size() == 1 ? all.front() : nullptr;
  }
  void closeOverlay(const std::string& cls) {
    if (Clip* o = only(cls)) session_.click(*o->child("exitTry"));
  }
  std::vector<std::string> played() {
    auto paths = session_.sound().playedPaths();
    session_.sound().take();
    return paths;
  }

 private:
  Book book_;
  ScriptedSession session_;
};

}  // namespace ebook::test
