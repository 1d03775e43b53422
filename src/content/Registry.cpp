/*
 * Builds the registry of kinds, where a kind bundles a name with three functions: one makes the
 * clip, one runs the parameter reads and one states the contract. kindOf derives the three from a
 * behaviour class; fixedKind takes the maker and the contract ready-made, and serves drivenKind
 * and overlayKind. makeRegistry adds the kinds one by one and returns the registry by value.
 */
#include "content/Registry.hpp"

#include <memory>

#include "exercises/ChoiceExercise.hpp"
#include "exercises/DragDropExercise.hpp"
#include "exercises/ExerciseOverlay.hpp"
#include "exercises/FillInExercise.hpp"
#include "exercises/SelectExercise.hpp"
#include "pages/SubPageNavigator.hpp"
#include "pages/TimedReturnClip.hpp"
#include "pages/UnitNavigator.hpp"
#include "readaloud/ReadAloudPanel.hpp"
#include "readaloud/WordReader.hpp"
#include "readaloud/WorkbookPanel.hpp"
#include "shell/BookHost.hpp"
#include "shell/IntroClip.hpp"
#include "names/KindNames.hpp"
#include "shell/RootScreen.hpp"
#include "shell/UnitMenu.hpp"

namespace ebook {
namespace {

// Met when the call T::readParams(in) compiles, whatever it returns. A behaviour whose readParams
// is missing or takes something else counts as having no parameters, and must then offer a
// constructor from stage and class and a contract without arguments.
template <typename T>
concept HasParams = requires(ParamReader& in) { T::readParams(in); };

// A kind whose behaviour is `Behaviour`: made with its parameters as read from the class, if it has
// any, and its contract declared from the same parameters.
template <typename Behaviour>
ClipRegistry::Kind kindOf(std::string_view name) {
  ClipRegistry::Kind kind;
  kind.name = std::string(name);
  // The branch not taken is not instantiated, so a behaviour needs only the members its own branch
  // uses.
  if constexpr (HasParams<Behaviour>) {
    // Parameters are read at each making, from the class given, so no parameter value is stored in
    // the kind.
    kind.make = [](Stage& stage, const ClipClass& cls) {
      ParamReader in(cls);
      return std::make_shared<Behaviour>(stage, cls, Behaviour::readParams(in));
    };
    // Run for its reads alone: they act on the caller's reader, and the parameters they give are
    // dropped.
    kind.schema = [](ParamReader& in) { Behaviour::readParams(in); };
    kind.contract = [](const ClipClass& cls) {
      ParamReader in(cls);
      return Behaviour::contract(Behaviour::readParams(in));
    };
  } else {
    kind.make = [](Stage& stage, const ClipClass& cls) { return std::make_shared<Behaviour>(stage, cls); };
    kind.schema = [](ParamReader&) {};
    kind.contract = [](const ClipClass&) { return Behaviour::contract(); };
  }
  return kind;
}

// A kind without parameters, made by `make`, with the contract `contract` gives.
ClipRegistry::Kind fixedKind(std::string_view name, ClipRegistry::Factory make, std::function<KindContract()> contract) {
  ClipRegistry::Kind kind;
  kind.name = std::string(name);
  kind.make = std::move(make);
  kind.schema = [](ParamReader&) {};
  // The function is moved into the closure, which outlives this call. The class is ignored, so the
  // contract cannot vary between classes of the kind.
  kind.contract = [contract = std::move(contract)](const ClipClass&) { return contract(); };
  return kind;
}

// A kind with no behaviour of its own, whose children another kind drives and declares.
ClipRegistry::Kind drivenKind(std::string_view name, KindContract (*contract)()) {
  return fixedKind(name, [](Stage& stage, const ClipClass& cls) { return std::make_shared<Clip>(stage, cls); }, contract);
}

// One behaviour for the overlays of both verdicts.
ClipRegistry::Kind overlayKind(std::string_view name, Verdict verdict) {
  // The verdict is copied into both closures, so the overlay made and the contract declared agree.
  return fixedKind(
      name, [verdict](Stage& stage, const ClipClass& cls) { return std::make_shared<ExerciseOverlay>(stage, cls, verdict); },
      [verdict] { return ExerciseOverlay::contract(verdict); });
}

}  // namespace

ClipRegistry makeRegistry() {
  ClipRegistry r;
  r.add(kindOf<RootScreen>(kinds::kRootScreen));
  r.add(kindOf<IntroClip>(kinds::kIntro));
  r.add(drivenKind(kinds::kExitDialog, &RootScreen::exitDialogContract));
  r.add(drivenKind(kinds::kUnitsArea, &UnitMenu::unitsAreaContract));
  r.add(kindOf<UnitMenu>(kinds::kUnitMenu));
  r.add(kindOf<BookHost>(kinds::kUnitHost));
  r.add(kindOf<UnitNavigator>(kinds::kUnitNavigator));
  r.add(kindOf<SubPageNavigator>(kinds::kSubPageNavigator));
  r.add(kindOf<TimedReturnClip>(kinds::kTimedReturn));
  r.add(kindOf<ReadAloudPanel>(kinds::kReadAloudPanel));
  r.add(kindOf<WorkbookPanel>(kinds::kWorkbookPanel));
  r.add(kindOf<WordReader>(kinds::kWordReader));
  r.add(overlayKind(kinds::kCorrectOverlay, Verdict::Right));
  r.add(overlayKind(kinds::kWrongOverlay, Verdict::Wrong));
  r.add(kindOf<DragDropExercise>(kinds::kDragDrop));
  r.add(kindOf<FillInExercise>(kinds::kFillIn));
  r.add(kindOf<ChoiceExercise>(kinds::kChoice));
  r.add(kindOf<SelectExercise>(kinds::kSelect));
  return r;
}

}  // namespace ebook
