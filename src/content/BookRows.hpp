#pragma once

#include <algorithm>
#include <string>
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

// A class of a book with its kind's parameters, as the tools read them from the book.
template <typename Params>
struct BookRow {
  std::string className;
  Params params;
};
using NavigatorRow = BookRow<UnitNavigatorParams>;
using TimedRow = BookRow<TimedReturnParams>;
using PanelRow = BookRow<PanelParams>;
using WordReaderRow = BookRow<WordReaderParams>;

// The classes of `kind` in the book, in name order, with the parameters `Behaviour` reads.
template <typename Behaviour>
std::vector<BookRow<typename Behaviour::Params>> rowsOfKind(const ClipLibrary& library, std::string_view kind) {
  std::vector<BookRow<typename Behaviour::Params>> rows;
  for (const auto& [name, cls] : library.all()) {
    if (cls->kind != kind) continue;
    ParamReader in(*cls);
    rows.push_back({name, Behaviour::readParams(in)});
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
// Plain panels and workbook panels alike.
inline std::vector<PanelRow> panelRows(const ClipLibrary& library) {
  auto rows = rowsOfKind<ReadAloudPanel>(library, kinds::kReadAloudPanel);
  for (auto& row : rowsOfKind<WorkbookPanel>(library, kinds::kWorkbookPanel)) rows.push_back(std::move(row));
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
