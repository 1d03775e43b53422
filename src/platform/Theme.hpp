#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Graphic.hpp"

namespace ebook {

struct ClipClass;

// The book's named colours (book.yaml's `theme`). A colour written "@name" is drawn in the value that
// the nearest enclosing clip's class gives `name`, else in the book's own value, so one shared control
// takes each unit's colours from the unit that holds it.
struct ThemeColor {
  std::string name;
  Color color;
  friend bool operator==(const ThemeColor&, const ThemeColor&) = default;
};

// A class's own value for one of the book's theme colours.
struct ThemeOverride {
  int slot = 0;  // Color::slot of the colour it replaces
  Color color;
  friend bool operator==(const ThemeOverride&, const ThemeOverride&) = default;
};

// The value of every theme colour for what is built inside one clip.
using Palette = std::vector<Color>;

// Slot k of a colour is the book theme's colour k - 1; the names are looked up once, at load time.
int themeSlot(const std::vector<ThemeColor>& theme, std::string_view name);

// Replaces a theme colour by its value in `palette`; a plain colour stays as it is. True when the
// colour changed.
bool applyPalette(const Palette& palette, Color& color);
bool applyPalette(const Palette& palette, std::optional<Color>& color);

// The palettes of one stage: the book's own, and one per (enclosing palette, class with a theme), made
// once and shared by every clip of that class there. Kept by the class's name: a class let go of and
// read again is another object.
class Palettes {
 public:
  explicit Palettes(const std::vector<ThemeColor>& theme);
  const Palette* book() const { return &book_; }
  const Palette* inside(const Palette* outer, const ClipClass& cls);

 private:
  Palette book_;
  std::map<std::pair<const Palette*, std::string>, std::unique_ptr<Palette>> made_;
};

}  // namespace ebook
