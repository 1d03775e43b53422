#pragma once

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"

namespace ebook {

// The book cut in two for the page: the classes its start makes, which the page reads before its first
// frame, and the rest, which it reads right after. A start from the first part alone must give the
// same tree and sounds as the whole book's; when it does not, the first part is the whole book.
struct BookSplit {
  Book first;
  Book rest;

  static BookSplit of(const Book& book, const ClipRegistry& kinds);
};

}  // namespace ebook
