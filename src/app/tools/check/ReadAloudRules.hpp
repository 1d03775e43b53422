#pragma once

#include "app/tools/check/ClassChecker.hpp"
#include <optional>

#include "content/BookRows.hpp"

namespace ebook::check {

// The read-aloud panels with their workbook buttons, and the word readers.
void checkReadAloud(ClassChecker& checker);

// The navigator of a panel's unit folder ("un2": the navigator of unit 2), or nothing.
std::optional<NavigatorRow> navigatorOfFolder(const ClipLibrary& library, std::string_view unitFolder);

}  // namespace ebook::check
