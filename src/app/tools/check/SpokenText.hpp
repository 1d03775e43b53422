#pragma once

#include <string>

#include "platform/ClipClass.hpp"

namespace ebook::check {

// What a button placement speaks: its `narration`, else the static texts its class shows on frame 1
// (nested clips included), joined with spaces. Empty when the content gives neither.
std::string spokenText(const ClipLibrary& library, const Placement& placement);

// The text on one line with single spaces: narration texts may be written over several lines.
std::string oneLine(const std::string& text);

}  // namespace ebook::check
