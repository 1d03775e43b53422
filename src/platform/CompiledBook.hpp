#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"

namespace ebook {

// A loaded book in a compact binary form, so that a start-up need not parse the YAML again. The form
// carries a hash of every source file the loader reads; it is taken only when the sources hash the
// same, so an edited, added or removed clips file always wins over it.
class CompiledBook {
 public:
  // The hash of book.yaml and of everything in clips/ (names and contents); nothing when book.yaml
  // cannot be read.
  static std::optional<std::uint64_t> sourceHash(const std::filesystem::path& dir);

  static std::string encode(const Book& book, std::uint64_t sourceHash);
  // The book, when `bytes` are a whole, intact form made from sources of `sourceHash`.
  static std::optional<Book> decode(std::string_view bytes, std::uint64_t sourceHash, const std::string& dir);
  // The book held by the bytes after the header, with no check of their hash: for fuzzing the reader.
  static std::optional<Book> decodePayload(std::string_view payload, const std::string& dir);
  // The bytes after the header of `encode`.
  static std::string encodePayload(const Book& book);

  // Where the compiled form of the book in `dir` is kept: the user's cache folder, or nothing.
  static std::optional<std::filesystem::path> cacheFileFor(const std::filesystem::path& dir);
};

// loadBookOrReport that keeps the compiled form in `cacheFile`: read when it matches the sources,
// written after a load from YAML. A missing, stale or damaged form only costs the YAML load.
std::optional<Book> loadBookCompiled(const std::string& dir, const std::optional<std::filesystem::path>& cacheFile,
                                     const ClipRegistry& kinds, std::ostream& err);

}  // namespace ebook
