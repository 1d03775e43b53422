/*
 * Turns random numbers into one pupil action at a time. The button state decides the path: with it
 * up, a gesture is drawn by weight, and with it down, only moving, waiting, typing or letting go.
 * Targets come from the tree scan made before the step, so points and names are worked out before
 * the input that may change the tree. All draws share one generator, so adding, dropping or
 * reordering a draw changes what a seed replays.
 */
#include "app/tools/monkey/RandomPupil.hpp"

#include <array>
#include <vector>

#include "app/tools/monkey/TreeScan.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

// Cuts fractions off for the log only: 12.9 and -3.2 read as 12,-3, while the stage gets the exact
// point.
std::string at(Point p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }

// Falls back from the instance name to the class name, then to a fixed phrase.
std::string label(const Node* n) {
  if (!n) return "nothing";
  return n->name().empty() ? (n->className().empty() ? "a graphic" : n->className()) : n->name();
}

constexpr std::string_view kTyped = "abcdefghijklmnopqrstuvwxyz0123456789 ";
// Drawn evenly, so repeating a key raises its weight: Backspace comes up three times in ten.
constexpr std::array kKeys{Key::Backspace, Key::Backspace, Key::Backspace, Key::Delete, Key::Left,
                           Key::Right,     Key::Home,      Key::End,       Key::Tab,    Key::Enter};

}  // namespace

// The stage size is refreshed here because anywhere() draws from it.
std::string RandomPupil::act(Stage& stage, const TreeScan& scan) {
  width_ = stage.info().width;
  height_ = stage.info().height;
  std::string did = down_ ? whileHolding(stage, scan) : gesture(stage, scan);
  // A pupil's hand takes a moment between two gestures.
  const double pause = std::uniform_int_distribution<int>(1, 3)(rng_) * 1000.0 / stage.info().fps;
  // One to three frames: at 25 fps, 40 to 120 ms.
  stage.advance(pause);
  return did;
}

std::string RandomPupil::gesture(Stage& stage, const TreeScan& scan) {
  // The roll is a percentage and each test below closes a band: under 12 steers, 12 to 47 clicks a
  // target, so 35 in 100, and what is left from 88 up waits.
  const double roll = uniform(0, 100);
  // Drawn before the roll is looked at, so a steering step uses up these random numbers too.
  Node* target = someClickable(scan);
  if (roll < 12) return steer(stage, scan);
  // Without a target, rolls from 12 to 60 steer as well and the rest wait, so the pupil can still
  // find a way on.
  if (!target) return roll < 60 ? steer(stage, scan) : wait(stage);
  // Named before acting: the action may take the target away.
  const std::string name = label(target);
  if (roll < 47) {
    const Point p = centreOf(*target);
    click(stage, p);
    return "click " + at(p) + " on " + name;
  }
  if (roll < 52) {
    const Point p = centreOf(*target);
    press(stage, p);
    return "press " + at(p) + " on " + name;
  }
  if (roll < 56) {
    release(stage);
    return "release at " + at(stage.pointerPos());
  }
  if (roll < 62) {
    const Point p = centreOf(*target);
    stage.pointerMove(p);
    return "move to " + at(p) + " over " + name;
  }
  if (roll < 72) return drag(stage, scan, centreOf(*target));
  if (roll < 76) {
    const Point p = anywhere(50);
    click(stage, p);
    return "click " + at(p) + " anywhere";
  }
  if (roll < 79) {
    const Point p = anywhere(50);
    stage.pointerMove(p);
    return "move to " + at(p) + " anywhere";
  }
  if (roll < 81) return drag(stage, scan, anywhere(0));
  if (roll < 88) return type(stage, scan);
  return wait(stage);
}

// With the button held down a pupil moves, waits or types, and then lets go: every press, click and
// drag starts from the button up, so one step holds one gesture.
std::string RandomPupil::whileHolding(Stage& stage, const TreeScan& scan) {
  // Half the time the button is let go. Rolls up to 0.65 aim at something clickable, up to 0.72 go
  // near the stage, and up to 0.75 as far as 800 outside it.
  const double roll = uniform(0, 1);
  if (roll < 0.5) {
    release(stage);
    return "let go at " + at(stage.pointerPos());
  }
  if (roll < 0.75) {
    Node* aim = someClickable(scan);
    const Point p = aim && roll < 0.65 ? centreOf(*aim) : anywhere(roll < 0.72 ? 50 : 800);
    stage.pointerMove(p);
    return "move holding to " + at(p);
  }
  // Typing needs a focus here: without one, type() could click into a field, and that click would
  // let go of the held button.
  if (roll < 0.9 || !stage.focus()) return wait(stage);
  return type(stage, scan);
}

// Carries out what the steering asks for. A timed wait is taken as given; a wait without a time,
// or an aim without a node, becomes a random wait with the reason added.
std::string RandomPupil::steer(Stage& stage, const TreeScan& scan) {
  const Steering::Aim aim = steering_.next(stage, scan, rng_);
  if (aim.gesture == Steering::Gesture::Wait && aim.waitMs > 0) {
    stage.advance(aim.waitMs);
    return "wait " + std::to_string(int(aim.waitMs)) + " ms (" + aim.why + ")";
  }
  if (!aim.node || aim.gesture == Steering::Gesture::Wait) return wait(stage) + " (" + aim.why + ")";
  const Point p = centreOf(*aim.node);
  const std::string said = aim.why + " at " + at(p);
  switch (aim.gesture) {
    case Steering::Gesture::Press: press(stage, p); release(stage); break;
    case Steering::Gesture::DragTo: {
      // Worked out before the press, whose handlers may move or remove the target. A drag aim must
      // come with `to` set.
      const Point to = centreOf(*aim.to);
      press(stage, p);
      // Four equal moves, the last exactly on the target: from x 100 to 300 they are 150, 200, 250
      // and 300.
      for (int i = 1; i <= 4; ++i) stage.pointerMove({p.x + (to.x - p.x) * i / 4, p.y + (to.y - p.y) * i / 4});
      release(stage);
      break;
    }
    default: click(stage, p); break;
  }
  return said;
}

// With no focus but a field on screen, the click into that field is the whole step. With no field
// either, the key or character is sent anyway.
std::string RandomPupil::type(Stage& stage, const TreeScan& scan) {
  if (!stage.focus()) {
    // Give the keyboard a field first, as a pupil clicks into one before typing.
    if (const auto& fields = scan.inputs(); !fields.empty()) {
      Node* field = fields[std::uniform_int_distribution<std::size_t>(0, fields.size() - 1)(rng_)];
      const std::string name = label(field);
      click(stage, centreOf(*field));
      return "click into the field " + name;
    }
  }
  if (uniform(0, 1) < 0.8) {
    const char c = kTyped[std::uniform_int_distribution<std::size_t>(0, kTyped.size() - 1)(rng_)];
    stage.textInput(std::string(1, c));
    return std::string("type '") + c + "'";
  }
  const Key k = kKeys[std::uniform_int_distribution<std::size_t>(0, kKeys.size() - 1)(rng_)];
  stage.keyDown(k);
  return "key " + std::to_string(int(k));
}

std::string RandomPupil::wait(Stage& stage) {
  // Half the waits last a single frame, and one in twenty lasts 3 to 10 seconds.
  const double roll = uniform(0, 1);
  const double ms = roll < 0.5    ? 1000.0 / stage.info().fps
                    : roll < 0.8  ? uniform(100, 500)
                    : roll < 0.95 ? uniform(500, 3000)
                                  : uniform(3000, 10000);
  stage.advance(ms);
  return "wait " + std::to_string(int(ms)) + " ms";
}

// Pressed at `from`, moved a few times (to something clickable, anywhere, or far off the stage), and
// mostly let go.
std::string RandomPupil::drag(Stage& stage, const TreeScan& scan, Point from) {
  // Every point is chosen before the press, whose handlers may change the tree the scan saw.
  std::vector<Point> path;
  const int moves = std::uniform_int_distribution<int>(1, 6)(rng_);
  for (int i = 0; i < moves; ++i) {
    const double roll = uniform(0, 1);
    Node* aim = roll < 0.5 ? someClickable(scan) : nullptr;
    // Also the way out when no target was found: a roll under 0.5 then lands within 50 of the
    // stage.
    path.push_back(aim ? centreOf(*aim) : anywhere(roll < 0.9 ? 50 : 800));
  }
  const bool letGo = uniform(0, 1) < 0.8;
  press(stage, from);
  std::string said = "drag from " + at(from);
  for (Point to : path) {
    stage.pointerMove(to);
    said += " to " + at(to);
  }
  // The button stays down past this step, so the next act() goes to whileHolding().
  if (!letGo) return said + ", still holding";
  release(stage);
  return said + ", let go";
}

void RandomPupil::click(Stage& stage, Point p) {
  press(stage, p);
  release(stage);
}

// Lets go first, so the stage never gets two presses in a row, and moves there before pressing.
void RandomPupil::press(Stage& stage, Point p) {
  release(stage);
  stage.pointerMove(p);
  stage.pointerDown(p);
  down_ = true;
}

// Does nothing with the button up, so callers needn't check and each release sent has its press.
// It happens wherever the pointer is now.
void RandomPupil::release(Stage& stage) {
  if (!down_) return;
  stage.pointerUp(stage.pointerPos());
  down_ = false;
}

// The margin reaches past every edge: 50 on a stage 1280 wide gives x from -50 to 1330.
Point RandomPupil::anywhere(double margin) { return {uniform(-margin, width_ + margin), uniform(-margin, height_ + margin)}; }

Point RandomPupil::centreOf(const Node& n) const { return n.bounds(nullptr).centre(); }

// Quitting is tried now and then, not at every other open dialog: each quit means a new launch.
Node* RandomPupil::someClickable(const TreeScan& scan) {
  const auto& all = scan.clickables();
  // Must come before the draw, since size() - 1 would wrap around on an empty list.
  if (all.empty()) return nullptr;
  Node* n = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng_)];
  // Nine times in ten a drawn quit button counts as no target, which callers have to handle as
  // null.
  if (scan.is(*n, Control::Quit) && uniform(0, 1) < 0.9) return nullptr;
  return n;
}

}  // namespace ebook
