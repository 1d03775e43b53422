#pragma once

#include "pages/PageButton.hpp"
#include "platform/Clip.hpp"
#include "platform/PageKeyTarget.hpp"

namespace ebook {

// A navigator's buttons for the page keys: its next and back page buttons.
inline Node* navigatorPageKeyButton(const Clip& navigator, PageAction action) {
  switch (action) {
    case PageAction::Next: return navigator.child(kNextButton);
    case PageAction::Back: return navigator.child(kBackButton);
    case PageAction::Home: return nullptr;
  }
  return nullptr;
}

}  // namespace ebook
