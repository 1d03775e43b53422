#pragma once

#include <regex>
#include <string>

namespace ebook {

// The path forms the book may ask the sound system for, and which of them are narrations (a narration
// always silences everything before it, so at most one is heard at a time).
class SoundPathForms {
 public:
  SoundPathForms();
  bool known(const std::string& path) const;
  bool narration(const std::string& path) const;

 private:
  std::regex effect_;
  std::regex narration_;
};

}  // namespace ebook
