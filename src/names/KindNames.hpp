#pragma once

#include <string_view>

// The names a book's classes give in `kind:`, one home for the logic that names another class's kind,
// the table of kinds and the tools.
namespace ebook::kinds {

inline constexpr std::string_view kRootScreen = "root-screen";
inline constexpr std::string_view kIntro = "intro";
inline constexpr std::string_view kExitDialog = "exit-dialog";
inline constexpr std::string_view kUnitsArea = "units-area";
inline constexpr std::string_view kUnitMenu = "unit-menu";
inline constexpr std::string_view kUnitHost = "unit-host";
inline constexpr std::string_view kUnitNavigator = "unit-navigator";
inline constexpr std::string_view kSubPageNavigator = "sub-page-navigator";
inline constexpr std::string_view kTimedReturn = "timed-return";
inline constexpr std::string_view kReadAloudPanel = "read-aloud-panel";
inline constexpr std::string_view kWorkbookPanel = "workbook-panel";
inline constexpr std::string_view kWordReader = "word-reader";
inline constexpr std::string_view kCorrectOverlay = "correct-overlay";
inline constexpr std::string_view kWrongOverlay = "wrong-overlay";
inline constexpr std::string_view kDragDrop = "drag-drop";
inline constexpr std::string_view kFillIn = "fill-in";
inline constexpr std::string_view kChoice = "choice";
inline constexpr std::string_view kSelect = "select";

}  // namespace ebook::kinds
