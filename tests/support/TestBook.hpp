#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook::test {

// A book made from clip YAML written in the test, with the real registry of the e-book.
inline Book bookFromYaml(const std::string& rootClass, const std::string& clipsYaml) {
  Book book;
  book.dir = "";  // no media folder: the recording backend lets every sound play for its set length
  book.info.rootClass = rootClass;
  std::vector<std::string> errors;
  parseClips(clipsYaml, "clips/test.yaml", book.library, errors);
  checkReferences(book.library, errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  return book;
}

// The sample book of the repository.
inline const Book& sampleBook() {
  static const Book book = [] {
    LoadResult r = loadBook(EBOOK_SOURCE_DIR "/book");
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    return r.book ? *r.book : Book{};
  }();
  return book;
}

inline const ClipRegistry& registry() {
  static const ClipRegistry r = makeRegistry();
  return r;
}

}  // namespace ebook::test
