#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ClipClass.hpp"

namespace ebook {

// The model of a book in a compact binary form. Each type of the model is described once, as the list
// of its fields; that one description writes the form, reads it back and signs its layout.
// The form is the length of its head, the head (the book's own values, the files that positions name,
// and where each class's bytes lie, in name order), then each class on its own, so that a class can be
// read without the others.
class BookCodec {
 public:
  struct Entry {
    std::string name;
    std::uint64_t offset = 0;  // from the end of the head
    std::uint32_t size = 0;
    std::uint64_t hash = 0;  // of the class's bytes
  };
  struct Head {
    BookInfo info;
    SourcePos infoPos;
    std::vector<FileName> files;  // each shared by the positions read from the form
    std::vector<Entry> classes;  // in name order, each class's bytes right after the one before
  };
  static constexpr std::size_t kHeadLengthBytes = 8;

  // Appends the form of `book` to `out`.
  static void write(const Book& book, std::string& out);
  // The length of the head, from the form's first kHeadLengthBytes.
  static std::optional<std::uint64_t> headLength(std::string_view prefix);
  // The head, when its bytes are whole and its classes fill exactly the `classBytes` that follow it.
  static std::optional<Head> readHead(std::string_view head, std::uint64_t classBytes);
  // One class's bytes, whose positions name `files`.
  static std::optional<ClipClass> readClass(std::string_view bytes, const std::vector<FileName>& files);
  // Changes with any field's type, order or presence, so a form written by another build is not read
  // as this one's.
  static std::uint64_t layoutSignature();
};

}  // namespace ebook
