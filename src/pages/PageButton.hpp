#pragma once

#include "platform/Node.hpp"

namespace ebook {

// The two looks of a page button: normal takes clicks with the hand cursor at brightness 0; dimmed
// takes none, without the hand cursor, darkened to brightness -0.3.
enum class PageButtonState { Normal, Dimmed };

inline constexpr double kDimmedBrightness = -0.3;

// The colour adjustment object of a navigator; set_brightness sets it and hands it back for
// assignment to a button, which replaces that button's adjustment.
struct ColorObject {
  ColorAdjust adjust;
  const ColorAdjust& set_brightness(double b) {
    adjust.brightness = b;
    return adjust;
  }
};

inline void setPageButton(Node* button, PageButtonState state, ColorObject& color) {
  if (!button) return;
  const bool normal = state == PageButtonState::Normal;
  button->setTakesPointer(normal);
  button->setHandCursor(normal);
  button->setColorAdjust(color.set_brightness(normal ? 0 : kDimmedBrightness));
}

}  // namespace ebook
