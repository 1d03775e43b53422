/*
 * Searches an SVG's text for data: URLs and adds up the pixels their pictures declare, stopping at
 * the first reason to refuse. The text is decoded, then folded to lower case for the search; each
 * payload is turned back into bytes so that its picture's declared size can be read, without
 * decoding the picture itself.
 */
#include "desktop/SvgEmbeddedPictures.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "desktop/PictureSize.hpp"

namespace ebook {
namespace {

// `&#100;` and `&#x64;` decoded (to '?' beyond ASCII), everything else as it is.
std::string withCharacterReferencesDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t end = text.find(';', i);
    if (text.substr(i, 2) != "&#" || end == std::string_view::npos || end - i > 12) {
      out += text[i];
      continue;
    }
    // For "&#x64;" the digits are "64", read in base 16 as 100, which is 'd'; the loop then goes
    // on after the semicolon.
    const bool hex = i + 2 < text.size() && (text[i + 2] == 'x' || text[i + 2] == 'X');
    const std::string digits(text.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2)));
    const long code = std::strtol(digits.c_str(), nullptr, hex ? 16 : 10);
    out += code > 0 && code < 128 ? char(code) : '?';
    i = end;
  }
  return out;
}

bool isMediaTypeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$&^_.+-/;= \t").find(c) != std::string_view::npos;
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// The payload up to the end of the attribute or url(), white space skipped.
std::string base64Decoded(std::string_view text) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '"' || c == '\'' || c == ')' || c == '<' || c == '>' || c == '=') break;
    const int v = base64Value(c);
    if (v < 0) continue;
    // `count` is the number of bits not yet written out. "iV" gives 34 and 21, twelve bits: the
    // upper eight go out as 0x89 and four wait for the next character. Older bits shifted off the
    // top of `bits` have been written already.
    bits = (bits << 6) | unsigned(v);
    if ((count += 6) >= 8) {
      count -= 8;
      out += char((bits >> count) & 0xff);
    }
  }
  return out;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<std::string> embeddedPicturesProblem(std::string_view svg, long long maxPixels) {
  if (svg.find("<!ENTITY") != std::string_view::npos) return "it declares XML entities";
  const std::string text = withCharacterReferencesDecoded(svg);
  // Folding keeps the length, so a position found in `folded` is the same position in `text`. The
  // payload has to come from `text`, since base64 tells upper case from lower.
  const std::string folded = lowered(text);
  long long pixels = 0;
  for (std::size_t at = folded.find("data:"); at != std::string::npos; at = folded.find("data:", at + 5)) {
    std::size_t comma = at + 5;
    while (comma < folded.size() && isMediaTypeChar(folded[comma])) ++comma;
    if (comma >= folded.size() || folded[comma] != ',') continue;  // prose such as "Data: 5 cm", not a URL
    std::string type = folded.substr(at + 5, comma - at - 5);
    // Blanks go first, so that "image/png; base64" passes the test below as "image/png;base64"
    // does.
    std::erase_if(type, [](char c) { return c == ' ' || c == '\t'; });
    if (!type.ends_with(";base64")) return "it embeds data that is not a base64 picture";
    const auto declared = declaredPictureSize(base64Decoded(std::string_view(text).substr(comma + 1)));
    if (!declared) return "it embeds a picture that is not a PNG or JPEG";
    // The sum counts as well as each picture: with a limit of 100, two pictures of 60 pixels pass
    // singly but are refused at 120.
    pixels += declared->pixels();
    if (declared->pixels() > maxPixels || pixels > maxPixels) return "the pictures it embeds have more than " + std::to_string(maxPixels) + " pixels";
  }
  return std::nullopt;
}

}  // namespace ebook
