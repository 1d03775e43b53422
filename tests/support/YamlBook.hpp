#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/BookLoader.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook::test {

// A book made from clip YAML written in the test; its classes' kinds and parameters are checked
// against `kinds`.
inline Book bookFromYaml(const std::string& rootClass, const std::string& clipsYaml, const ClipRegistry& kinds) {
  Book book;
  book.dir = "";  // no media folder: the recording backend lets every sound play for its set length
  book.info.rootClass = rootClass;
  std::vector<std::string> errors;
  parseClips(clipsYaml, "clips/test.yaml", book.library, errors);
  checkReferences(book.library, errors);
  kinds.check(book.library, errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  return book;
}

// A book of plain clips.
inline Book bookFromYaml(const std::string& rootClass, const std::string& clipsYaml) {
  return bookFromYaml(rootClass, clipsYaml, ClipRegistry{});
}

}  // namespace ebook::test
