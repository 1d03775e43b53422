#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace ebook::test {

// A small book with the shell's real class names and the four navigators (real page counts and
// section labels), drawn with plain boxes so tests can point at every control.
inline std::string shellBook() {
  std::ifstream in(EBOOK_SOURCE_DIR "/tests/fixtures/shell-book/clips/shell.yaml");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace ebook::test
