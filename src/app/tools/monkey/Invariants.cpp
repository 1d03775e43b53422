/*
 * Checks the whole stage after a step and describes the first rule it finds broken, or returns
 * nothing. The tree, its contracts and the lists of exercises and navigators come from one
 * TreeScan, which has to match the stage as it is now. Some rules need memory between calls:
 * navigators already seen, narrations still sounding, and what the probe heard. The probe is
 * shared with the exercise watch, which runs last.
 */
#include "app/tools/monkey/Invariants.hpp"

#include <algorithm>
#include <cmath>

#include "app/tools/monkey/TreeScan.hpp"
#include "pages/PageButton.hpp"
#include "platform/RecordingSound.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "platform/Utf8.hpp"
#include "shell/HoverFeedback.hpp"

namespace ebook {
namespace {

// Indexed together with kAllEvents in wiringOf, so it needs the same events in the same order.
const char* const kEventNames[] = {"press", "click", "release", "enter", "leave", "focus-in"};

std::string nameOf(const Node& n) {
  if (n.name().empty()) return n.className().empty() ? "a graphic" : n.className();
  return n.className().empty() ? n.name() : n.name() + " (" + n.className() + ")";
}

// All three signs must agree. A button that is dark but still takes the pointer is neither dimmed
// nor normal, so it fails on any page.
bool dimmed(const Node& b) {
  return !b.takesPointer() && !b.handCursor() && std::abs(b.colorAdjust().brightness - kDimmedBrightness) < 1e-9;
}
bool normal(const Node& b) { return b.takesPointer() && b.handCursor() && b.colorAdjust().brightness == 0; }

bool onFrame2(const Node* n) {
  Clip* c = n ? const_cast<Node*>(n)->asClip() : nullptr;
  return c && !c->playing() && c->currentFrame() == 2;
}

// Whether `hit` lies inside something that can itself be closed: another overlay or the exit dialog.
bool insideClosable(const TreeScan& scan, const Node* hit, const Node& except) {
  // Walks from the hit node up to the root. The overlay being checked is left out, because a part
  // of that overlay lying over its own close button does block it.
  for (const Node* n = hit; n; n = n->parent())
    if (n != &except && (scan.standsAs(*n, Standing::Overlay) || scan.standsAs(*n, Standing::Dialog))) return true;
  return false;
}

// A missing child looks like nothing, so it counts as not showing.
bool looks(const Node* n, ChildGroup::Look look) {
  if (look == ChildGroup::Look::Shown) return n && n->visible();
  return onFrame2(n);
}

// The contract of a clip on stage whose sounds name `path` where it stands now, if any.
const KindSound* soundNaming(const TreeScan& scan, const std::string& path) {
  for (Clip* clip : scan.bound()) {
    const SoundPlace place = soundPlaceOf(*clip);
    for (const KindSound& s : scan.contractOf(*clip)->sounds)
      if (s.path(place) == path) return &s;
  }
  return nullptr;
}

}  // namespace

// The exercise watch keeps a reference to probe_, so probe_ has to stay declared before exercises_
// in the class. A null recording turns off the narration check in sounds.
Invariants::Invariants(Stage& stage, Bounds bounds, const RecordingSound* recording)
    : stage_(stage), bounds_(bounds), recording_(recording), exercises_(stage, probe_) {}

std::optional<std::string> Invariants::check(const TreeScan& scan, const std::vector<WatchedSound::Played>& played) {
  // Has to come first: it wires controls that this step created, so that the pupil's next action
  // on them is heard.
  probe_.watch(scan);
  if (auto broken = exitDialog(scan)) return broken;
  if (auto broken = overlays(scan)) return broken;
  if (auto broken = navigators(scan)) return broken;
  if (auto broken = groups(scan)) return broken;
  if (auto broken = hover(scan)) return broken;
  if (auto broken = fields(scan)) return broken;
  if (auto broken = wiring(scan)) return broken;
  if (auto broken = resources(scan)) return broken;
  if (auto broken = sounds(scan, played)) return broken;
  return exercises_.check(scan, checks_);
}

std::optional<std::string> Invariants::exitDialog(const TreeScan& scan) {
  ++checks_;
  Clip* root = stage_.root();
  // Before there is a root there can be no dialog, so this passes.
  if (!root) return std::nullopt;
  const auto isDialog = [&](auto& c) { return scan.standsAs(*c, Standing::Dialog); };
  const auto dialogs = std::count_if(root->children().begin(), root->children().end(), isDialog);
  if (dialogs > 1) return std::to_string(dialogs) + " exit dialogs on the root";
  if (dialogs == 0) return std::nullopt;
  const Node* dialog = std::find_if(root->children().begin(), root->children().end(), isDialog)->get();
  // Exactly one click handler is asked of each of these buttons: with none the button would be
  // dead, with two one click would act twice. The probe's own listeners are not counted.
  for (Control control : {Control::Quit, Control::Close})
    for (const Node* b : scan.controls(*dialog, control))
      if (const std::size_t clicks = probe_.bookListeners(*b, Event::Click).size(); clicks != 1)
        return b->name() + " of the exit dialog has " + std::to_string(clicks) + " click handlers";
  return std::nullopt;
}

std::optional<std::string> Invariants::overlays(const TreeScan& scan) {
  const auto& exercises = scan.exercises();
  for (Node* n : scan.nodes()) {
    if (!scan.standsAs(*n, Standing::Overlay)) continue;
    ++checks_;
    Node* owner = n->parent();
    // This also catches an overlay without a parent, as null is not in the list; past this point
    // owner can be dereferenced.
    if (std::find(exercises.begin(), exercises.end(), owner) == exercises.end())
      return "overlay " + nameOf(*n) + " is not a child of an exercise (parent " + (owner ? nameOf(*owner) : "none") + ")";
    const KindContract& k = *scan.contractOf(*n);
    // The count includes the overlay itself, so 1 is normal. One right and one wrong overlay may
    // stand together, since their verdicts differ.
    const auto same = std::count_if(owner->children().begin(), owner->children().end(), [&](auto& c) {
      const KindContract* other = scan.contractOf(*c);
      return other && other->standing == Standing::Overlay && other->verdict == k.verdict;
    });
    if (same > 1) return std::to_string(same) + " " + k.role + "s on " + nameOf(*owner);
    if (auto broken = overlayCloses(scan, *n)) return broken;
  }
  return std::nullopt;
}

std::optional<std::string> Invariants::overlayCloses(const TreeScan& scan, const Node& overlay) {
  const std::string where = " of " + nameOf(overlay) + " on " + nameOf(*overlay.parent());
  const Node* close = scan.control(overlay, Control::Close);
  if (!close) return "no close button" + where;
  const std::string name = close->name();
  if (const std::size_t clicks = probe_.bookListeners(*close, Event::Click).size(); clicks != 1)
    return name + where + " has " + std::to_string(clicks) + " click handlers";
  if (!close->visible() || !close->takesPointer() || !close->handCursor())
    return name + where + " is hidden, takes no pointer or shows no hand";
  // The centre is the point a pupil would click, and it is tested as the stage would route that
  // click.
  const Point centre = close->bounds(nullptr).centre();
  const BookInfo& info = stage_.info();
  if (centre.x < 0 || centre.y < 0 || centre.x > info.width || centre.y > info.height) return name + where + " lies off the stage";
  const Node* hit = stage_.hitTest(centre);
  // A hit on the button or on something inside it will do. Being covered by another overlay or the
  // dialog is allowed too, because the pupil can close that one first.
  if (hit != close && !close->isAncestorOf(hit) && !insideClosable(scan, hit, overlay))
    return name + where + " is covered by " + (hit ? nameOf(*hit) : "nothing that takes the pointer");
  return std::nullopt;
}

std::optional<std::string> Invariants::navigators(const TreeScan& scan) {
  // Collects the navigators whose page handler ran, then adds those seen for the first time, so
  // the buttons are judged after set-up and after each turn but not on steps that left them alone.
  auto due = probe_.takeNavigators();
  std::erase_if(navigatorsSeen_, [](auto& w) { return w.expired(); });
  for (Clip* nav : scan.navigators()) {
    const bool known = std::any_of(navigatorsSeen_.begin(), navigatorsSeen_.end(), [&](auto& w) { return w.lock().get() == nav; });
    if (known) continue;
    navigatorsSeen_.push_back(nav->weak_from_this());
    due.push_back(nav->weak_from_this());  // the state after its set-up
  }
  for (auto& weak : due) {
    auto node = weak.lock();
    // The click may have closed the navigator, so one that is gone or off the stage is passed
    // over.
    if (!node || !node->onStage()) continue;
    if (auto broken = navigator(scan, *node->asClip())) return broken;
  }
  return std::nullopt;
}

// Back is dimmed on the first page and next on the last, and both are normal elsewhere.
std::optional<std::string> Invariants::navigator(const TreeScan& scan, Clip& nav) {
  ++checks_;
  const int page = nav.currentFrame(), last = nav.totalFrames();
  const std::string where = nameOf(nav) + " on page " + std::to_string(page) + " of " + std::to_string(last);
  // Each button is paired with the page on which it must be dimmed. On page 3 of 5 both must be
  // normal, on page 5 only next is dimmed, and with a single page both are.
  for (const auto& [control, end] : {std::pair{Control::Back, 1}, std::pair{Control::Next, last}})
    if (const Node* b = scan.control(nav, control)) {
      if (page == end && !dimmed(*b)) return b->name() + " is not dimmed on " + where;
      if (page != end && !normal(*b)) return b->name() + " is not normal on " + where;
    }
  return std::nullopt;
}

std::optional<std::string> Invariants::groups(const TreeScan& scan) {
  for (Clip* clip : scan.bound())
    for (const ChildGroup& group : scan.contractOf(*clip)->groups) {
      ++checks_;
      int showing = 0;
      for (const std::string& name : group.children) showing += looks(clip->child(name), group.look);
      // Both limits are inclusive. With least 0 and most 1, none or one child showing passes and
      // two fail.
      if (showing >= group.least && showing <= group.most) continue;
      const char* look = group.look == ChildGroup::Look::Shown ? " shown in " : " on frame 2 in ";
      return std::to_string(showing) + " " + group.what + look + nameOf(*clip) + " (label " + clip->currentLabel() + ")";
    }
  return std::nullopt;
}

// A button with hover feedback rests at scale 1.1 while the pointer is over it and at 1 otherwise; a
// highlight button (units menu, unit book host) shows frame 2 exactly while the pointer is over it.
// Both from the first time the pointer entered or left it after it was wired.
std::optional<std::string> Invariants::hover(const TreeScan& scan) {
  // The method part of a handler key is taken here without an owner, so a button is recognised by
  // having HoverFeedback::over on enter, whichever object owns it.
  static const auto overMethod = Handler::of(static_cast<HoverFeedback*>(nullptr), &HoverFeedback::over).key.method;
  const Node* hovered = stage_.hovered();
  for (Node* n : scan.nodes()) {
    if (n->listenerCount(Event::Enter) == 0) continue;
    const auto keys = n->listenerKeys(Event::Enter);
    if (std::none_of(keys.begin(), keys.end(), [](const HandlerKey& k) { return k.method == overMethod; })) continue;
    // Listening starts at the first step that finds the button, and the button is judged only once
    // an enter or leave has been heard.
    probe_.watchHover(*n);
    if (!probe_.hoverSettled(*n)) continue;
    ++checks_;
    // The stage names one hovered node, which may lie deep inside the button, so a hovered
    // descendant also counts as over.
    const bool over = hovered && (hovered == n || n->isAncestorOf(hovered));
    const double want = over ? HoverFeedback::kOverScale : 1.0;
    // During a scale tween the size lies between the two resting values, so the scale is judged
    // only once both axes are still. The frame below is judged at once.
    const bool tweening = stage_.tweens().running(n, TweenProperty::ScaleX) || stage_.tweens().running(n, TweenProperty::ScaleY);
    if (!tweening && (std::abs(n->scaleX() - want) > 1e-9 || std::abs(n->scaleY() - want) > 1e-9))
      return nameOf(*n) + " rests at scale " + std::to_string(n->scaleX()) + " with the pointer " + (over ? "over" : "off") + " it";
    const KindContract* owner = n->parent() ? scan.contractOf(*n->parent()) : nullptr;
    Clip* clip = n->asClip();
    if (clip && owner && owner->hover == HoverLook::GrowAndHighlight && clip->currentFrame() != (over ? 2 : 1))
      return nameOf(*n) + " shows frame " + std::to_string(clip->currentFrame()) + " with the pointer " + (over ? "over" : "off") + " it";
  }
  return std::nullopt;
}

// No field holds more characters than it takes.
std::optional<std::string> Invariants::fields(const TreeScan& scan) {
  for (Node* n : scan.inputs()) {
    ++checks_;
    const TextField& t = *n->asText();
    // Counts code points, not bytes: "été" takes 5 bytes in UTF-8 but is 3 characters, so it fits
    // a field of 3. A limit of 0 or less means no limit.
    const std::size_t chars = utf8::codePoints(t.text());
    if (t.maxChars() > 0 && chars > std::size_t(t.maxChars()))
      return nameOf(*n) + " holds " + std::to_string(chars) + " characters, more than its " + std::to_string(t.maxChars());
  }
  return std::nullopt;
}

std::optional<std::string> Invariants::wiring(const TreeScan& scan) {
  ++checks_;
  if (auto broken = wiringOf(stage_.top())) return broken;
  for (Node* n : scan.nodes())
    if (auto broken = wiringOf(*n)) return broken;
  return std::nullopt;
}

// No key twice, and no handler (a method, whoever owns it) twice on one event of one node.
std::optional<std::string> Invariants::wiringOf(const Node& node) {
  for (std::size_t e = 0; e < std::size(kAllEvents); ++e) {
    // A quick way out before the keys are copied: fewer than two listeners cannot hold a
    // duplicate.
    if (node.listenerCount(kAllEvents[e]) < 2) continue;
    const std::vector<HandlerKey> keys = probe_.bookListeners(node, kAllEvents[e]);
    const std::string where = std::string(kEventNames[e]) + " of " + nameOf(node);
    if (keys.size() > bounds_.listenersPerEvent) return std::to_string(keys.size()) + " handlers on " + where;
    for (std::size_t i = 0; i < keys.size(); ++i)
      for (std::size_t j = i + 1; j < keys.size(); ++j)
        if (keys[i].method == keys[j].method)
          return keys[i] == keys[j] ? "a handler is wired twice to " + where
                                    : "one handler is wired to " + where + " by two owners";
  }
  return std::nullopt;
}

std::optional<std::string> Invariants::resources(const TreeScan& scan) {
  ++checks_;
  // The 1 stands for the stage's top node, which wiring also handles apart from the scanned nodes.
  const std::size_t alive = stage_.nodeCount(), inTree = scan.nodes().size() + 1;
  if (alive > bounds_.nodes) return std::to_string(alive) + " nodes alive (bound " + std::to_string(bounds_.nodes) + ")";
  // Must come before the subtraction below: with 100 alive and 101 in the tree, the unsigned
  // difference would wrap to a huge number.
  if (alive < inTree) return std::to_string(alive) + " nodes counted alive but " + std::to_string(inTree) + " in the tree";
  if (alive - inTree > bounds_.offTreeNodes)
    return std::to_string(alive - inTree) + " nodes alive outside the tree (bound " + std::to_string(bounds_.offTreeNodes) + ")";
  if (stage_.sound().liveChannels() > bounds_.liveChannels)
    return std::to_string(stage_.sound().liveChannels()) + " channels sounding at once";
  if (stage_.timers().size() > std::size_t(scan.timersAllowed()))
    return std::to_string(stage_.timers().size()) + " timers where the clips may run " + std::to_string(scan.timersAllowed());
  const auto units = std::count_if(scan.navigators().begin(), scan.navigators().end(),
                                   [&](Clip* c) { return scan.standsAs(*c, Standing::Pages); });
  if (units > 1) return std::to_string(units) + " unit page navigators open at once";
  return std::nullopt;
}

// Every sound is one that a clip on stage may play where it stands, as its contract says.
std::optional<std::string> Invariants::sounds(const TreeScan& scan, const std::vector<WatchedSound::Played>& played) {
  for (const auto& p : played) {
    ++checks_;
    // A path that fails isSafeMediaPath is never looked up and is reported just like one that no
    // clip names.
    const KindSound* sound = isSafeMediaPath(p.path) ? soundNaming(scan, p.path) : nullptr;
    if (!sound) return "the book asked for an unknown sound path " + p.path;
    if (recording_ && sound->channel == KindSound::Channel::Narration) narrations_.push_back(p.channel);
  }
  if (!recording_) return std::nullopt;
  // The list lives on between steps, so a narration begun earlier and still sounding counts
  // against a new one. Channels that have gone silent are dropped before counting.
  std::erase_if(narrations_, [&](ChannelId c) { return !recording_->sounding(c); });
  if (narrations_.size() > 1) return std::to_string(narrations_.size()) + " narrations sound at once";
  return std::nullopt;
}

}  // namespace ebook
