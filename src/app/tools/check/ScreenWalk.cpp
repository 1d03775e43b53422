#include "app/tools/check/ScreenWalk.hpp"

#include <algorithm>
#include <optional>
#include <tuple>

#include "desktop/CairoRenderer.hpp"
#include "desktop/TextPainter.hpp"
#include "names/NumberedName.hpp"
#include "pages/SubPageNavigator.hpp"
#include "platform/Clip.hpp"
#include "shell/UnitMenu.hpp"

namespace ebook::check {
namespace {

// Long enough for the intro to reach the frame where it stops, and for tweens to end.
constexpr double kIntroMs = 20000;
constexpr double kSettleMs = 2500;
constexpr double kStepMs = 40;

template <class Visit>
void eachDescendant(Node& node, Visit visit) {
  for (const auto& c : std::vector<std::shared_ptr<Node>>(node.children())) {
    visit(*c);
    eachDescendant(*c, visit);
  }
}

template <class T>
T* findDescendant(Node& node, const std::function<bool(T&)>& wanted = [](T&) { return true; }) {
  T* found = nullptr;
  eachDescendant(node, [&](Node& n) {
    auto* t = dynamic_cast<T*>(&n);
    if (!found && t && wanted(*t)) found = t;
  });
  return found;
}

// The overlay of `cls` an exercise opened, added by its code rather than its timeline.
Clip* openedOverlay(Clip& exercise, const std::string& cls) {
  for (const auto& c : exercise.children())
    if (Clip* clip = c->asClip(); clip && clip->className() == cls && !exercise.isTimelineChild(clip)) return clip;
  return nullptr;
}

bool anythingPlays(Node& root) {
  bool plays = false;
  eachDescendant(root, [&](Node& n) { plays = plays || (n.asClip() && n.asClip()->playing()); });
  return plays;
}

void pressAndClick(Stage& stage, Node& button) {
  Stage::Operation op(stage);
  EventInfo info;
  info.target = &button;
  button.dispatch(Event::Press, info);
  button.dispatch(Event::Click, info);
}

}  // namespace

// A picture that cannot be drawn is the picture check's problem, named there at its line.
ScreenWalk::ScreenWalk(const Book& book, const ClipRegistry& registry)
    : book_(book), contracts_(book.library, registry), session_(book, registry), renderer_(std::make_unique<CairoRenderer>(session_.stage(), std::make_shared<TextPainter>(), nullptr)) {}

ScreenWalk::~ScreenWalk() = default;

void ScreenWalk::settle() {
  for (double t = 0; t < kSettleMs; t += kStepMs) session_.advance(kStepMs);
}

void ScreenWalk::run(const Visit& visit) {
  Clip& root = session_.start();
  for (double t = 0; t < kIntroMs && anythingPlays(root); t += kStepMs) session_.advance(kStepMs);
  visit(session_.stage(), *renderer_, "the intro");
  root.showFrame(2);
  settle();
  visit(session_.stage(), *renderer_, "the units menu");
  const auto units = contracts_.pageSets();
  for (std::size_t k = 0; k < units.size(); ++k) walkUnit(root, k, units[k]->name, visit);
}

// The unit opened from the menu as a pupil opens it, so the host and the page stand where they do in
// the e-book; a navigator the menu does not open is shown on its own.
void ScreenWalk::walkUnit(Clip& root, std::size_t unit, const std::string& navigatorClass, const Visit& visit) {
  root.showFrame(2);
  UnitMenu* menu = findDescendant<UnitMenu>(root);
  Clip* area = menu && menu->parent() ? menu->parent()->asClip() : nullptr;
  if (area) area->showFrame(1);
  if (Node* button = menu ? menu->child(numbered("btn", unsigned(unit))) : nullptr) {
    pressAndClick(session_.stage(), *button);
    settle();
  }
  std::shared_ptr<Clip> alone;
  Clip* nav = findDescendant<Clip>(root, [&](Clip& c) { return c.className() == navigatorClass; });
  if (!nav && (alone = session_.stage().create(navigatorClass))) {
    session_.stage().top().addChild(alone);
    nav = alone.get();
  }
  if (!nav) return;
  for (int page = 1; page <= nav->totalFrames(); ++page) {
    nav->showFrame(page);
    session_.advance(kStepMs);
    walkPage(*nav, visit);
  }
  if (alone) session_.stage().top().removeChild(alone.get());
  if (area) area->showFrame(1);
}

void ScreenWalk::walkPage(Clip& nav, const Visit& visit) {
  const std::string page = "page " + std::to_string(nav.currentFrame()) + " of " + nav.className();
  visit(session_.stage(), *renderer_, page);
  std::vector<std::weak_ptr<Node>> inner;
  eachDescendant(nav, [&](Node& n) {
    if (dynamic_cast<SubPageNavigator*>(&n)) inner.push_back(n.weak_from_this());
  });
  for (const auto& weak : inner) {
    auto node = weak.lock();
    Clip* pages = node ? node->asClip() : nullptr;
    if (!pages) continue;
    const int home = pages->currentFrame();
    for (int f = 1; f <= pages->totalFrames(); ++f) {
      if (f == home) continue;
      pages->showFrame(f);
      visit(session_.stage(), *renderer_, page + ", inner page " + std::to_string(f) + " of " + pages->className());
    }
    pages->showFrame(home);
  }
  // Last, as a check changes what an exercise shows.
  std::vector<std::weak_ptr<Node>> exercises;
  eachDescendant(nav, [&](Node& n) {
    const KindContract* contract = n.asClip() ? contracts_.of(n.className()) : nullptr;
    if (contract && childWith(*contract, Control::Check)) exercises.push_back(n.weak_from_this());
  });
  for (const auto& weak : exercises)
    if (auto node = weak.lock(); node && node->asClip()) walkOverlays(*node->asClip(), page, visit);
}

// The exercise's overlays as a pupil sees them: its check pressed untouched opens one of them (the
// wrong one, mostly), shown at each frame it can show; the other is then shown where the exercise put
// the first. Both go again, so the page is as it was.
void ScreenWalk::walkOverlays(Clip& exercise, const std::string& page, const Visit& visit) {
  const KindContract& contract = *contracts_.of(exercise.className());
  Node* check = exercise.child(childWith(contract, Control::Check)->name);
  // The overlays it shows, the wrong one first: as the pupil meets them.
  std::vector<std::tuple<std::string, const char*, int>> overlays;
  for (const Verdict verdict : {Verdict::Wrong, Verdict::Right})
    for (const ClassUse& use : contract.uses)
      if (const KindContract* c = contracts_.of(use.className); c && c->standing == Standing::Overlay && c->verdict == verdict)
        overlays.emplace_back(use.className, verdict == Verdict::Wrong ? "wrong" : "correct", verdict == Verdict::Wrong ? 2 : 1);
  if (!check || overlays.empty()) return;
  pressAndClick(session_.stage(), *check);
  settle();
  const std::string who = " of " + exercise.className() + " on " + page;
  const auto show = [&](Clip& overlay, int from, const std::string& which) {
    for (int f = std::min(from, overlay.totalFrames()); f <= overlay.totalFrames(); ++f) {
      overlay.showFrame(f);
      visit(session_.stage(), *renderer_, "the " + which + " overlay" + who + ", frame " + std::to_string(f));
    }
  };
  std::optional<Point> place;
  for (const auto& [cls, which, from] : overlays)
    if (const Clip* opened = openedOverlay(exercise, cls)) place = Point{opened->x(), opened->y()};
  if (!place) return;
  // One at a time, the other one put away meanwhile.
  std::vector<std::shared_ptr<Node>> opened;
  for (const auto& [cls, which, from] : overlays)
    while (Clip* overlay = openedOverlay(exercise, cls)) {
      opened.push_back(overlay->shared_from_this());
      exercise.removeChild(overlay);
    }
  for (const auto& [cls, which, from] : overlays) {
    auto found = std::find_if(opened.begin(), opened.end(), [&](const auto& n) { return n->className() == cls; });
    std::shared_ptr<Node> overlay = found != opened.end() ? *found : session_.stage().create(cls);
    if (!overlay) continue;
    overlay->setPosition(*place);
    exercise.addChild(overlay);
    settle();
    show(*overlay->asClip(), from, which);
    exercise.removeChild(overlay.get());
  }
}

}  // namespace ebook::check
