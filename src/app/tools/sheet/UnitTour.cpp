#include "app/tools/sheet/UnitTour.hpp"

#include <vector>

#include "app/tools/preview/GatedSound.hpp"
#include "app/tools/preview/PageWalk.hpp"
#include "exercises/ExerciseOverlays.hpp"
#include "pages/UnitNavigator.hpp"
#include "platform/ParamReader.hpp"
#include "platform/PageKeyTarget.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook::sheet {
namespace {

// Long enough for a page's entrance tweens and an overlay's first frames to come to rest.
constexpr double kSettleMs = 1500;
// Where the pointer waits while a view is drawn, so no button shows its hover look.
constexpr Point kAway{-1000, -1000};

// The exercises shown under `node`: clips whose class names a correct overlay.
void collectExercises(Node& node, const ClipLibrary& library, std::vector<Clip*>& out) {
  if (!node.visible()) return;
  if (auto* clip = dynamic_cast<Clip*>(&node)) {
    std::vector<ParamReader::Problem> problems;
    ParamReader in(clip->clipClass(), library, problems);
    if (!readOverlayPair(in).good.empty() && problems.empty()) out.push_back(clip);
  }
  for (const auto& child : node.children()) collectExercises(*child, library, out);
}

// Navigators inside the unit's page (not the unit's own): clips turned by their own next button.
void collectInnerNavigators(Node& node, const Node& unit, std::vector<Clip*>& out) {
  if (!node.visible()) return;
  if (&node != &unit && dynamic_cast<PageKeyTarget*>(&node))
    if (auto* clip = dynamic_cast<Clip*>(&node)) out.push_back(clip);
  for (const auto& child : node.children()) collectInnerNavigators(*child, unit, out);
}

class Tour {
 public:
  Tour(ScriptedSession& session, const Shoot& shoot, TourCount& count)
      : session_(session), shoot_(shoot), count_(count) {}

  void page(UnitNavigator& nav) {
    const std::string caption = "Page " + std::to_string(nav.currentFrame());
    rest();
    shoot_(caption);
    ++count_.pages;
    exercises(nav, caption);
    std::vector<Clip*> inner;
    collectInnerNavigators(nav, nav, inner);
    for (Clip* navigator : inner) innerPages(*navigator, caption);
  }

 private:
  void innerPages(Clip& navigator, const std::string& caption) {
    auto& target = dynamic_cast<PageKeyTarget&>(navigator);
    for (Node* next; preview::clickable(next = target.pageKeyButton(PageAction::Next));) {
      const int before = navigator.currentFrame();
      session_.click(*next);
      rest();
      if (navigator.currentFrame() <= before) return;
      const std::string inner = caption + ", inner page " + std::to_string(navigator.currentFrame());
      shoot_(inner);
      ++count_.innerPages;
      exercises(navigator, inner);
    }
  }

  // Each exercise shown under `view` (a page, or the inner navigator on it).
  void exercises(Node& view, const std::string& caption) {
    std::vector<Clip*> found;
    collectExercises(view, session_.stage().book().library, found);
    for (Clip* exercise : found) {
      // The exercise's own overlays, placed as a right check places them.
      ParamReader in(exercise->clipClass());
      ExerciseOverlays overlays(*exercise, readOverlayPair(in));
      overlays.showCorrect(Handler{HandlerKey{&overlays, {}}, [](const EventInfo&) {}});
      rest();
      shoot_(caption + ": " + exercise->clipClass().name + " with its correct overlay");
      ++count_.exercises;
      overlays.closeCorrect();
      rest();
    }
  }

  void rest() {
    session_.moveTo(kAway);
    session_.advance(kSettleMs);
  }

  ScriptedSession& session_;
  const Shoot& shoot_;
  TourCount& count_;
};

}  // namespace

std::string tourUnit(ScriptedSession& session, preview::GatedSound& sound, unsigned unit, const Shoot& shoot,
                     TourCount& count) {
  if (std::string why = preview::walkTo(session, sound, preview::Place{unit, 1}); !why.empty()) return why;
  auto* nav = preview::find<UnitNavigator>(session.stage().top());
  if (!nav) return "unit " + std::to_string(unit) + " shows no pages";
  Tour tour(session, shoot, count);
  for (;;) {
    tour.page(*nav);
    Node* next = nav->pageKeyButton(PageAction::Next);
    if (!preview::clickable(next)) return "";
    const int before = nav->currentFrame();
    session.click(*next);
    if (nav->currentFrame() <= before) return "";
  }
}

}  // namespace ebook::sheet
