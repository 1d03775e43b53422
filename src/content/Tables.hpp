#pragma once

#include <span>

#include "pages/TimedReturnClip.hpp"
#include "pages/UnitNavigator.hpp"
#include "platform/ClipRegistry.hpp"
#include "readaloud/ReadAloudPanel.hpp"
#include "readaloud/WordReader.hpp"

namespace ebook {

// Each subsystem's rows, bound to the authored class names they drive.
void bindShell(ClipRegistry& registry);
void bindPages(ClipRegistry& registry);
void bindReadAloud(ClipRegistry& registry);
void bindExercises(ClipRegistry& registry);

// The rows themselves, for the tools that check a book against what the logic expects.
struct NavigatorRow {
  const char* className;
  UnitNavigatorParams params;
};
struct TimedRow {
  const char* className;
  TimedReturnParams params;
};
struct PanelRow {
  const char* className;
  PanelParams params;
};
struct WordReaderRow {
  const char* className;
  WordReaderParams params;
};
std::span<const NavigatorRow> navigatorRows();
std::span<const PanelRow> panelRows();
std::span<const WordReaderRow> wordReaderRows();
std::span<const TimedRow> timedReturnRows();

}  // namespace ebook
