#pragma once

#include <string>
#include <string_view>

namespace ebook {

// The path forms the book may ask the sound system for, and which of them are narrations (a narration
// always silences everything before it, so at most one is heard at a time).
class SoundPathForms {
 public:
  bool known(const std::string& path) const { return effect(path) || narration(path); }
  bool narration(std::string_view path) const;

 private:
  static bool effect(std::string_view path);
};

}  // namespace ebook
