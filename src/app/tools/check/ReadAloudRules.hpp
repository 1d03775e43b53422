#pragma once

#include "app/tools/check/ClassChecker.hpp"
#include <optional>

#include "content/BookRows.hpp"

namespace ebook::check {

// The read-aloud panels with their workbook buttons, and the word readers.
void checkReadAloud(ClassChecker& checker);

// The navigator row of a panel's unit folder ("un2": Unit2_A), or nullptr.
std::optional<NavigatorRow> navigatorOfFolder(const ClipLibrary& library, std::string_view unitFolder);

}  // namespace ebook::check
