#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace ebook::media {

// Every sound the book plays is named here. Numbers are joined in decimal with nothing between
// the pieces, so different numbers can join to the same name (read1110: G 1, P 1, n 10 or G 11, P 1, n 0).
using Piece = std::variant<std::string_view, unsigned>;

inline std::string join(std::initializer_list<Piece> pieces) {
  std::string out;
  for (const Piece& p : pieces) {
    if (auto* text = std::get_if<std::string_view>(&p)) out += *text;
    else out += std::to_string(std::get<unsigned>(p));
  }
  return out;
}

inline constexpr std::string_view kPop = "AllUn/effect/pop.mp3";
inline constexpr std::string_view kPageTurn = "AllUn/effect/button.mp3";
inline constexpr std::string_view kInnerPageTurn = "sounds/effect/button.mp3";  // outside AllUn, as written
inline constexpr std::string_view kTrue = "AllUn/effect/true.mp3";
inline constexpr std::string_view kFalse = "AllUn/effect/false.mp3";
// The short effects, as against narration.
inline bool isEffect(std::string_view path) {
  for (std::string_view effect : {kPop, kPageTurn, kInnerPageTurn, kTrue, kFalse})
    if (path == effect) return true;
  return false;
}
inline constexpr std::string_view kSelectSetUp = "contents/mainScenes/units/unit2/sounds/sound/word9.mp3";

inline std::string unitTitle(unsigned unit) { return join({"AllUn/un", unit, "/sounds/unit", unit, ".mp3"}); }
inline std::string pageNarration(unsigned unit, unsigned page) {
  return join({"AllUn/un", unit, "/sounds/menu_a", page - 1, ".mp3"});
}

inline constexpr std::string_view kReadStem = "read";
inline constexpr std::string_view kParagraphStem = "par";

// A read-aloud button's narration: G is the page (the grandparent's frame), P the parent's frame
// (panels of the short form leave it out), n the button's index.
inline std::string panelNarration(std::string_view unitFolder, std::string_view stem, unsigned g, const unsigned* p,
                                  unsigned n) {
  std::string out = join({"AllUn/", unitFolder, "/sounds/", stem, g});
  if (p) out += std::to_string(*p);
  return out + join({n, ".mp3"});
}

inline std::string word(std::string_view stem, unsigned n) { return join({"AllUn/un1/sounds/", stem, n, ".mp3"}); }

}  // namespace ebook::media
