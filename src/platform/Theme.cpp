/*
 * Swaps theme colours for palette values by slot, a 1-based index where 0 means no theme colour.
 * Palettes made for classes are handed out as raw pointers and serve as keys for those nested
 * inside them, so each sits in its own unique_ptr and keeps its address.
 */
#include "platform/Theme.hpp"

#include "platform/ClipClass.hpp"

namespace ebook {

int themeSlot(const std::vector<ThemeColor>& theme, std::string_view name) {
  for (std::size_t i = 0; i < theme.size(); ++i)
    if (theme[i].name == name) return static_cast<int>(i) + 1;
  return 0;
}

bool applyPalette(const Palette& palette, Color& color) {
  if (color.slot <= 0 || color.slot > static_cast<int>(palette.size())) return false;
  Color value = palette[color.slot - 1];
  value.slot = color.slot;  // kept, so that the colour follows the node if code moves it into another theme
  if (value == color) return false;
  color = value;
  return true;
}

bool applyPalette(const Palette& palette, std::optional<Color>& color) {
  return color && applyPalette(palette, *color);
}

Palettes::Palettes(const std::vector<ThemeColor>& theme) {
  book_.reserve(theme.size());
  for (const ThemeColor& c : theme) book_.push_back(c.color);
}

const Palette* Palettes::inside(const Palette* outer, const ClipClass& cls) {
  if (!outer) outer = &book_;
  if (cls.theme.empty()) return outer;
  auto& made = made_[{outer, cls.name}];
  if (!made) {
    // Starting from a copy of the enclosing palette lets slots the class does not override keep
    // their outer values.
    made = std::make_unique<Palette>(*outer);
    for (const ThemeOverride& o : cls.theme)
      if (o.slot >= 1 && o.slot <= static_cast<int>(made->size())) (*made)[o.slot - 1] = o.color;
  }
  return made.get();
}

}  // namespace ebook
