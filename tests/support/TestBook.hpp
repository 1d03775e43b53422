#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "support/YamlBook.hpp"

namespace ebook::test {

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
