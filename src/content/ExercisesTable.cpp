/*
 * Ties class names of a book to the C++ kinds that run them, each exercise with the row of
 * settings it is built from. Every bind call hands the registry a factory, and the clip itself is
 * made only when that factory is called with a stage and a class. Rows get their overlay names
 * from the same function that names the overlay classes to bind, so the two agree.
 */
#include <memory>
#include <string>

#include "content/Tables.hpp"
#include "exercises/ChoiceExercise.hpp"
#include "exercises/CorrectOverlay.hpp"
#include "exercises/DragDropExercise.hpp"
#include "exercises/FillInExercise.hpp"
#include "exercises/SelectExercise.hpp"
#include "exercises/WrongOverlay.hpp"

namespace ebook {
namespace {

template <class Kind>
void bindKind(ClipRegistry& registry, const std::string& className) {
  registry.bind(className, [](Stage& stage, const ClipClass& cls) { return std::make_shared<Kind>(stage, cls); });
}

// The factory keeps its own copy of the row and passes it to each clip it makes, so all clips of
// one class start from the same settings.
template <class Kind>
void bindRow(ClipRegistry& registry, const std::string& className, typename Kind::Row row) {
  registry.bind(className, [row = std::move(row)](Stage& stage, const ClipClass& cls) {
    return std::make_shared<Kind>(stage, cls, row);
  });
}

// The names follow from the number alone: unit(2) gives "Good2a" and "Wrong2a".
OverlayPair unit(int n) {
  const std::string k = std::to_string(n);
  return {"Good" + k + "a", "Wrong" + k + "a"};
}

void bindOverlays(ClipRegistry& r) {
  // Covers the units the rows below use. A row with unit(5) would name overlays that are not bound
  // here until this limit is raised.
  for (int n = 1; n <= 4; ++n) {
    bindKind<CorrectOverlay>(r, unit(n).good);
    bindKind<WrongOverlay>(r, unit(n).wrong);
  }
}

void bindDragDrop(ClipRegistry& r) {
  using Row = DragDropExercise::Row;
  bindRow<DragDropExercise>(r, "Symbol54copy2_237", Row{3, unit(4)});
  bindRow<DragDropExercise>(r, "Symbol54copy_314", Row{10, unit(2)});
  bindRow<DragDropExercise>(r, "Symbol54copy2_329", Row{5, unit(2)});
  bindRow<DragDropExercise>(r, "Symbol54copy4_336", Row{8, unit(2)});
  bindRow<DragDropExercise>(r, "Symbol54copy3_354", Row{6, unit(2)});
  bindRow<DragDropExercise>(r, "Symbol54copy6_364", Row{4, unit(2)});
  bindRow<DragDropExercise>(r, "Symbol54c_uni11_203", Row{8, unit(1)});
}

void bindFillIn(ClipRegistry& r) {
  using Row = FillInExercise::Row;
  // The leading number is not the length of the list: it is 3 beside three strings here, but 1
  // beside nineteen in the next row.
  bindRow<FillInExercise>(r, "Symbol54copy21_229", Row{3, {"50", "40", "85"}, unit(4)});
  bindRow<FillInExercise>(r, "Symbol54copy23_193",
                          Row{1,
                              {"a", "k", "b", "n", "a", "r", "l", "o", "e", "d", "u", "r", "h", "r", "a", "b", "s",
                               "i", "l"},
                              unit(3)});
}

void bindChoice(ClipRegistry& r) {
  using Row = ChoiceExercise::Row;
  // In these rows the digit in the selector's name matches the unit, but it is a separate string,
  // so nothing here keeps the two in step when a row is changed.
  bindRow<ChoiceExercise>(r, "Symbol54copy9_243", Row{{"2", "1", "2", "1", "2", "2"}, "Selector4a", 3, unit(4)});
  bindRow<ChoiceExercise>(r, "Symbol54copy9_223", Row{{"1", "2", "2", "1", "2", "1"}, "Selector3a", 3, unit(3)});
  bindRow<ChoiceExercise>(
      r, "Symbol54copy2_238",
      Row{{"2", "1", "2", "2", "1", "1", "2", "1", "2", "1", "2"}, "Selector3a", 3, unit(3)});
  bindRow<ChoiceExercise>(
      r, "Symbol54copy3_370",
      Row{{"1", "1", "2", "2", "1", "1", "1", "1", "1", "2", "1"}, "Selector2a", 3, unit(2)});
  bindRow<ChoiceExercise>(
      r, "Symbol54copy9_uni1_217",
      Row{{"2", "2", "2", "1", "1", "2", "1", "1", "1", "2", "2", "2"}, "Selector1a", 2, unit(1)});
}

void bindSelect(ClipRegistry& r) {
  using Row = SelectExercise::Row;
  bindRow<SelectExercise>(r, "Symbol54copy2_247", Row{4, {"ch1", "ch2", "ch4"}, true, unit(4)});
  bindRow<SelectExercise>(r, "Symbol54copy7_202", Row{9, {"ch5", "ch9"}, false, unit(3)});
  bindRow<SelectExercise>(r, "Symbol54copy7_un3_227",
                          Row{12, {"ch1", "ch4", "ch5", "ch6", "ch7", "ch9", "ch10", "ch11"}, false, unit(3)});
  bindRow<SelectExercise>(r, "Symbol54copy9_375",
                          Row{14, {"ch1", "ch2", "ch3", "ch5", "ch9", "ch10", "ch13", "ch14"}, true, unit(2)});
}

}  // namespace

// The overlays of the four units and the eighteen exercises, each class bound to its row.
void bindExercises(ClipRegistry& registry) {
  // No class name is bound twice across these five calls, so their order is free; a new row needs
  // a name of its own to keep it so.
  bindOverlays(registry);
  bindDragDrop(registry);
  bindFillIn(registry);
  bindChoice(registry);
  bindSelect(registry);
}

}  // namespace ebook
