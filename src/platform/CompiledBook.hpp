#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"
#include "platform/SafeFile.hpp"

namespace ebook {

// A loaded book in a compact binary form, so that a start-up need not parse the YAML again. The form
// carries a hash of every source file the loader reads; it is taken only when the sources hash the
// same, so an edited, added or removed clips file always wins over it. A start reads its head and the
// classes of the root's first frame; every other class is read, and checked, when first needed.
class CompiledBook {
 public:
  // The hash of book.yaml and of everything in clips/ (names and contents); nothing when book.yaml
  // cannot be read.
  static std::optional<std::uint64_t> sourceHash(const std::filesystem::path& dir);

  static std::string encode(const Book& book, std::uint64_t sourceHash);
  // The book, every class read, when `bytes` are a whole, intact form made from sources of `sourceHash`.
  static std::optional<Book> decode(std::string_view bytes, std::uint64_t sourceHash, const std::string& dir);
  // The book of the form in `file`, when it was made from sources of `sourceHash` and its head and
  // the classes of the root's first frame are intact and hold as the loader's checks (with `kinds`)
  // would have them. The other classes stay in the file until they are first found; one refused then
  // is left out, and told to `onRefusal` (the first only).
  static std::optional<Book> open(SafeFile file, std::uint64_t sourceHash, const std::string& dir,
                                  const ClipRegistry& kinds, std::function<void(const std::string&)> onRefusal);
  // The book held by the bytes after the header, with no check of their hash: for fuzzing the reader.
  static std::optional<Book> decodePayload(std::string_view payload, const std::string& dir);
  // The bytes after the header of `encode`.
  static std::string encodePayload(const Book& book);

  // Where the compiled form of the book in `dir` is kept: the user's cache folder, or nothing.
  static std::optional<std::filesystem::path> cacheFileFor(const std::filesystem::path& dir);
};

// loadBookOrReport that keeps the compiled form in `cacheFile`: read when it matches the sources,
// written after a load from YAML. A missing, stale or damaged form only costs the YAML load; a class
// found damaged later is left out, said on the standard error, and the form removed, so that the next
// start reads the YAML.
std::optional<Book> loadBookCompiled(const std::string& dir, const std::optional<std::filesystem::path>& cacheFile,
                                     const ClipRegistry& kinds, std::ostream& err);

// loadBookCompiled that leaves the writing of a new form to the caller, so that it need not hold up
// the start: `writeForm`, when set, is given the book loaded and may run on another thread while the
// book is in use (nothing changes a loaded book's classes), as long as the book outlives it.
struct CompiledLoad {
  std::optional<Book> book;
  std::function<void(const Book&)> writeForm;
};
CompiledLoad loadBookCompiledDeferred(const std::string& dir, const std::optional<std::filesystem::path>& cacheFile,
                                      const ClipRegistry& kinds, std::ostream& err);

}  // namespace ebook
