#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ClipClass.hpp"

namespace ebook {

// The model of a book in a compact binary form. Each type of the model is described once, as the list
// of its fields; that one description writes the form, reads it back and signs its layout.
class BookCodec {
 public:
  static std::string write(const Book& book);
  // The book the bytes hold, when they are whole and intact; `dir` becomes its folder.
  static std::optional<Book> read(std::string_view bytes, const std::string& dir);
  // Changes with any field's type, order or presence, so a form written by another build is not read
  // as this one's.
  static std::uint64_t layoutSignature();
};

}  // namespace ebook
