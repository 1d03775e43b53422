#pragma once

#include "platform/Clip.hpp"
#include "platform/PageKeyTarget.hpp"

namespace ebook {

// A navigator's buttons for the page keys: its next and back page buttons.
inline Node* navigatorPageKeyButton(const Clip& navigator, PageAction action) {
  switch (action) {
    case PageAction::Next: return navigator.child("next_mc");
    case PageAction::Back: return navigator.child("back_mc");
    case PageAction::Home: return nullptr;
  }
  return nullptr;
}

}  // namespace ebook
