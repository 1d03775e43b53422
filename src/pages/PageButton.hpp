#pragma once

#include <vector>

#include "platform/Clip.hpp"
#include "platform/KindContract.hpp"

namespace ebook {

// Both navigators' page buttons, on every frame.
inline constexpr const char* kNextButton = "next_mc";
inline constexpr const char* kBackButton = "back_mc";

inline std::vector<ChildNeed> pageButtonNeeds() {
  return {{kNextButton, ChildSort::Element, FrameSpan::every(), Control::Next},
          {kBackButton, ChildSort::Element, FrameSpan::every(), Control::Back}};
}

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
  button->setTakesClicks(normal ? Node::Clicks::Taken : Node::Clicks::Refused);
  button->setHandCursor(normal);
  button->setColorAdjust(color.set_brightness(normal ? 0 : kDimmedBrightness));
}

// Back takes clicks again at brightness 0 after a turn forward; with the hand cursor already on, it
// is normal.
inline void enableBack(Node* back, ColorObject& color) {
  if (!back) return;
  back->setTakesClicks(Node::Clicks::Taken);
  back->setColorAdjust(color.set_brightness(0));
}

// Both navigators' first set-up of their page buttons: hand cursors on, back dimmed on frame 1, and
// next and back wired to their handlers (wiring again adds nothing).
template <class Navigator>
void initPageButtons(Navigator& nav, ColorObject& color, void (Navigator::*nextFun)(const EventInfo&),
                     void (Navigator::*backFun)(const EventInfo&)) {
  Node* next = nav.child(kNextButton);
  Node* back = nav.child(kBackButton);
  for (Node* b : {next, back})
    if (b) b->setHandCursor(true);
  if (nav.currentFrame() == 1) setPageButton(back, PageButtonState::Dimmed, color);
  if (next) next->on(Event::Click, &nav, nextFun);
  if (back) back->on(Event::Click, &nav, backFun);
}

}  // namespace ebook
