#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace ebook {

// `text` with every control character written out (a newline as \n, ESC as \x1b, the C1 controls as
// \u0080 to \u009f), so that a name from a book can neither split an error line nor drive the terminal.
std::string escapeControls(std::string_view text);

// Writes one error line, escaped, and its newline.
void writeErrorLine(std::ostream& out, std::string_view line);

}  // namespace ebook
