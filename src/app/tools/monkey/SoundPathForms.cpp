#include "app/tools/monkey/SoundPathForms.hpp"

#include <array>

namespace ebook {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// A number as the book writes it: decimal, no sign, no leading zero; at least `least` digits.
bool number(std::string_view s, std::size_t least = 1) {
  if (s.size() < least || (s.size() > 1 && s.front() == '0')) return false;
  for (char c : s)
    if (!digit(c)) return false;
  return true;
}

// `s` is `stem` followed by a number.
bool numbered(std::string_view s, std::string_view stem, std::size_t least = 1) {
  return s.starts_with(stem) && number(s.substr(stem.size()), least);
}

}  // namespace

bool SoundPathForms::effect(std::string_view path) {
  static constexpr std::array<std::string_view, 6> kEffects{
      "AllUn/effect/pop.mp3",     "AllUn/effect/button.mp3",  "AllUn/effect/true.mp3",
      "AllUn/effect/false.mp3",   "sounds/effect/button.mp3", "contents/mainScenes/units/unit2/sounds/sound/word9.mp3"};
  for (std::string_view e : kEffects)
    if (path == e) return true;
  return false;
}

// AllUn/unN/sounds/ then unitN, menu_aK, readGPn or parGPn (two digits at least: page and index), or in
// unit 1 wordK and wordeK; each with .mp3.
bool SoundPathForms::narration(std::string_view path) const {
  constexpr std::string_view head = "AllUn/un", folder = "/sounds/", tail = ".mp3";
  if (!path.starts_with(head) || !path.ends_with(tail) || path.size() < head.size() + 1 + folder.size() + tail.size())
    return false;
  const char unit = path[head.size()];
  if (unit < '1' || unit > '4' || path.substr(head.size() + 1, folder.size()) != folder) return false;
  const std::string_view name = path.substr(head.size() + 1 + folder.size(),
                                            path.size() - head.size() - 1 - folder.size() - tail.size());
  if (name == std::string("unit") + unit) return true;
  if (numbered(name, "menu_a") || numbered(name, "read", 2) || numbered(name, "par", 2)) return true;
  return unit == '1' && (numbered(name, "worde") || numbered(name, "word"));
}

}  // namespace ebook
