#include "platform/CompiledBook.hpp"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/BookCodec.hpp"
#include "platform/BookLoader.hpp"
#include "platform/BookValidator.hpp"
#include "platform/CacheFolder.hpp"
#include "platform/Hash.hpp"
#include "platform/SafeFile.hpp"

namespace ebook {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'E', 'B', 'O', 'O', 'K', 'B', 'I', 'N'};
constexpr std::uint32_t kVersion = 2;  // 2: kinds and their parameters
// The compiled form of a book within the loader's budget is a few times its YAML at most.
constexpr std::size_t kMaxCacheBytes = 4 * LoadLimits{}.maxBookBytes;

template <class T>
void append(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string headerOf(std::uint64_t sourceHash, std::uint64_t payloadHash) {
  std::string out(kMagic, sizeof kMagic);
  append(out, kVersion);
  append(out, BookCodec::layoutSignature());
  append(out, sourceHash);
  append(out, payloadHash);
  return out;
}

// The decoded book is checked as the YAML's is: a form that was damaged or forged with a hash fixed up
// is refused like a stale one.
std::optional<Book> validated(std::optional<Book> book) {
  if (!book) return std::nullopt;
  std::vector<std::string> problems;
  BookValidator(*book, LoadLimits{}).check(problems);
  if (!problems.empty()) return std::nullopt;
  return book;
}

}  // namespace

std::optional<std::uint64_t> CompiledBook::sourceHash(const fs::path& dir) {
  const LoadLimits limits;
  const auto where = realFolder(dir);
  const auto head = readBookFile(dir, "book.yaml", limits.maxFileBytes);
  if (!head.text || !where) return std::nullopt;
  Hash f;
  // The book's own place is part of the hash: a form made for one folder is never taken for another.
  f.add(where->string());
  f.add(*head.text);
  std::size_t total = head.text->size();
  for (const std::string& name : clipFiles(dir)) {
    const auto text = readBookFile(dir, name, limits.maxFileBytes);
    f.add(name);
    f.add(text.text.has_value());
    if (!text.text) continue;
    // A book over the whole-book budget is the loader's to report; it is never kept compiled.
    total += text.text->size();
    if (total > limits.maxBookBytes) return std::nullopt;
    f.add(*text.text);
  }
  return f.value;
}

std::string CompiledBook::encode(const Book& book, std::uint64_t sourceHash) {
  const std::string payload = encodePayload(book);
  return headerOf(sourceHash, hashOf(payload)) + payload;
}

std::string CompiledBook::encodePayload(const Book& book) { return BookCodec::write(book); }

std::optional<Book> CompiledBook::decode(std::string_view bytes, std::uint64_t sourceHash, const std::string& dir) {
  const std::size_t headerSize = headerOf(0, 0).size();
  if (bytes.size() < headerSize) return std::nullopt;
  const std::string_view payload = bytes.substr(headerSize);
  if (bytes.substr(0, headerSize) != headerOf(sourceHash, hashOf(payload))) return std::nullopt;
  return decodePayload(payload, dir);
}

std::optional<Book> CompiledBook::decodePayload(std::string_view payload, const std::string& dir) {
  return BookCodec::read(payload, dir);
}

std::optional<fs::path> CompiledBook::cacheFileFor(const fs::path& dir) {
  const auto base = userCacheFolder();
  if (!base) return std::nullopt;
  std::error_code ec;
  const fs::path where = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hashOf(where.string())));
  return *base / (std::string(name) + ".book");
}

std::optional<Book> loadBookCompiled(const std::string& dir, const std::optional<fs::path>& cacheFile,
                                     const ClipRegistry& kinds, std::ostream& err) {
  const auto hash = CompiledBook::sourceHash(dir);
  if (!cacheFile || !hash) return loadBookOrReport(dir, kinds, err);
  const CacheFolder folder(cacheFile->parent_path());
  folder.sweepStaleTemporaries();
  const std::string name = cacheFile->filename().string();
  // The kinds are checked again: a form written by a build with other kinds may not fit this one's.
  if (const auto bytes = folder.read(name, kMaxCacheBytes))
    if (auto book = validated(CompiledBook::decode(*bytes, *hash, dir))) {
      std::vector<std::string> errors;
      kinds.check(book->library, errors);
      if (errors.empty()) return book;
    }
  auto book = loadBookOrReport(dir, kinds, err);
  if (book) folder.write(name, CompiledBook::encode(*book, *hash));
  return book;
}

}  // namespace ebook
