#pragma once

#include <algorithm>
#include <string>
#include <tuple>
#include <string_view>
#include <vector>

#include "pages/TimedReturnClip.hpp"
#include "pages/UnitNavigator.hpp"
#include "platform/ClipClass.hpp"
#include "platform/ParamReader.hpp"
#include "readaloud/ReadAloudPanel.hpp"
#include "readaloud/WordReader.hpp"
#include "readaloud/WorkbookPanel.hpp"
#include "names/KindNames.hpp"

namespace ebook {

// A class of a book with its kind's parameters, as tests read them from the book.
template <typename Params>
struct BookRow {
  std::string className;
  Params params;
};
using NavigatorRow = BookRow<UnitNavigatorParams>;
using TimedRow = BookRow<TimedReturnParams>;
using PanelRow = BookRow<PanelParams>;
using WordReaderRow = BookRow<WordReaderParams>;

// The classes of `kind` in the order they stand in the book (file, then line).
inline std::vector<const ClipClass*> classesOfKind(const ClipLibrary& library, std::string_view kind) {
  std::vector<const ClipClass*> out;
  for (const auto& [name, cls] : library.all())
    if (cls->kind == kind) out.push_back(cls.get());
  std::sort(out.begin(), out.end(), [](const ClipClass* a, const ClipClass* b) {
    return std::tie(a->pos.file, a->pos.line) < std::tie(b->pos.file, b->pos.line);
  });
  return out;
}

// The classes of `kind` in book order, with the parameters `Behaviour` reads.
template <typename Behaviour>
std::vector<BookRow<typename Behaviour::Params>> rowsOfKind(const ClipLibrary& library, std::string_view kind) {
  std::vector<BookRow<typename Behaviour::Params>> rows;
  for (const ClipClass* cls : classesOfKind(library, kind)) {
    ParamReader in(*cls);
    rows.push_back({cls->name, Behaviour::readParams(in)});
  }
  return rows;
}

// The navigators in unit order.
inline std::vector<NavigatorRow> navigatorRows(const ClipLibrary& library) {
  auto rows = rowsOfKind<UnitNavigator>(library, kinds::kUnitNavigator);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.params.unit < b.params.unit; });
  return rows;
}
inline std::vector<TimedRow> timedReturnRows(const ClipLibrary& library) {
  return rowsOfKind<TimedReturnClip>(library, kinds::kTimedReturn);
}
// Plain panels and workbook panels alike, in book order.
inline std::vector<PanelRow> panelRows(const ClipLibrary& library) {
  std::vector<const ClipClass*> panels = classesOfKind(library, kinds::kReadAloudPanel);
  for (const ClipClass* cls : classesOfKind(library, kinds::kWorkbookPanel)) panels.push_back(cls);
  std::sort(panels.begin(), panels.end(), [](const ClipClass* a, const ClipClass* b) {
    return std::tie(a->pos.file, a->pos.line) < std::tie(b->pos.file, b->pos.line);
  });
  std::vector<PanelRow> rows;
  for (const ClipClass* cls : panels) {
    ParamReader in(*cls);
    rows.push_back({cls->name, cls->kind == kinds::kWorkbookPanel ? WorkbookPanel::readParams(in) : ReadAloudPanel::readParams(in)});
  }
  return rows;
}
inline std::vector<WordReaderRow> wordReaderRows(const ClipLibrary& library) {
  return rowsOfKind<WordReader>(library, kinds::kWordReader);
}
// The one class of `kind`, or empty when the book has none.
inline std::string classOfKind(const ClipLibrary& library, std::string_view kind) {
  for (const auto& [name, cls] : library.all())
    if (cls->kind == kind) return name;
  return {};
}

}  // namespace ebook
