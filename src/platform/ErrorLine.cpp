/*
 * Makes text fit for a single error line by writing its control characters as visible escapes,
 * then adds the one real newline.
 */
#include "platform/ErrorLine.hpp"

#include <cstdio>
#include <ostream>

namespace ebook {
namespace {

std::string hexEscape(const char* format, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for controls below
    // 0x20.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      out += hexEscape("\\x%02x", c);
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      // U+0080 to U+009F: CSI and the other C1 controls in UTF-8.
      out += hexEscape("\\u%04x", static_cast<unsigned char>(text[++i]));
    } else {
      out += char(c);
    }
  }
  return out;
}

void writeErrorLine(std::ostream& out, std::string_view line) { out << escapeControls(line) << '\n'; }

}  // namespace ebook
