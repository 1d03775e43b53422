#pragma once

#include <map>
#include <string>

#include "platform/Event.hpp"

namespace ebook {

class Stage;

// One key press, the same from the window and from a script: Escape leaves full screen and
// FullScreen toggles it; the focused text field takes the editing keys; while no field has the
// focus, PageDown, Right and Space press the innermost shown next button, PageUp and Left its back
// button, and Home the home button, each exactly as a click on it would and only when it takes clicks.
// Page when the key moved a page or the window (the window then drops the space it would also type).
enum class KeyUse { Field, Page };
KeyUse pressKey(Stage& stage, Key key);

// The keys by the names scripts give them ("pagedown", "f11", ...).
const std::map<std::string, Key>& keyNames();

}  // namespace ebook
