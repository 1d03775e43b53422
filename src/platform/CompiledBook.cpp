#include "platform/CompiledBook.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <vector>

#include "platform/BookCodec.hpp"
#include "platform/BookLoader.hpp"
#include "platform/BookValidator.hpp"
#include "platform/CacheFolder.hpp"
#include "platform/CompiledClasses.hpp"
#include "platform/ErrorLine.hpp"
#include "platform/Hash.hpp"
#include "platform/SafeFile.hpp"
#include "platform/SourceHash.hpp"
#include "platform/WorkThreads.hpp"

namespace ebook {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'E', 'B', 'O', 'O', 'K', 'B', 'I', 'N'};
constexpr std::uint32_t kVersion = 3;  // 3: each class on its own, read when first needed
// The compiled form of a book within the loader's budget is a few times its YAML at most.
constexpr std::size_t kMaxCacheBytes = 4 * LoadLimits{}.maxBookBytes;

template <class T>
void append(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The head's hash covers where every class lies and each class's own hash, so the whole form is
// judged by the classes it holds as they are read.
std::string headerOf(std::uint64_t sourceHash, std::uint64_t headHash) {
  std::string out(kMagic, sizeof kMagic);
  append(out, kVersion);
  append(out, BookCodec::layoutSignature());
  append(out, sourceHash);
  append(out, headHash);
  return out;
}

const std::size_t kHeaderBytes = headerOf(0, 0).size();

// The payload's head, its length first, and where its classes start.
struct HeadPart {
  std::string_view bytes;  // the length and the head
  std::uint64_t classesAt = 0;
};

std::optional<HeadPart> headPart(std::string_view payload) {
  const auto length = BookCodec::headLength(payload);
  if (!length || *length > payload.size() - BookCodec::kHeadLengthBytes) return std::nullopt;
  const std::uint64_t end = BookCodec::kHeadLengthBytes + *length;
  return HeadPart{payload.substr(0, end), end};
}

std::optional<Book> bookOf(std::string_view payload, const std::string& dir, CompiledClasses::Hashes hashes) {
  const auto part = headPart(payload);
  if (!part) return std::nullopt;
  auto head = BookCodec::readHead(part->bytes.substr(BookCodec::kHeadLengthBytes), payload.size() - part->classesAt);
  if (!head) return std::nullopt;
  Book book{dir, head->info, {}, head->infoPos};
  const CompiledClasses::Judge judge{CompiledClasses::Checks::Structure, hashes, nullptr};
  auto classes = std::make_shared<CompiledClasses>(std::move(*head), std::string(payload), part->classesAt, judge);
  if (!book.library.addSource(std::move(classes)) || !book.library.readAll()) return std::nullopt;
  return book;
}

bool readAt(const SafeFile& file, std::uint64_t at, std::string& out) {
  for (std::size_t got = 0; got < out.size();) {
    const ssize_t n = ::pread(file.fd(), out.data() + got, out.size() - got, off_t(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += std::size_t(n);
  }
  return true;
}

// The head of the form in `file`, read alone, when the header says it was made from these sources.
std::optional<BookCodec::Head> headOf(const SafeFile& file, std::uint64_t sourceHash, std::uint64_t& classesAt) {
  const std::uint64_t size = file.size();
  std::string start(kHeaderBytes + BookCodec::kHeadLengthBytes, '\0');
  if (size < start.size() || size > kMaxCacheBytes || !readAt(file, 0, start)) return std::nullopt;
  const auto length = BookCodec::headLength(std::string_view(start).substr(kHeaderBytes));
  if (!length || *length > size - start.size()) return std::nullopt;
  std::string part(BookCodec::kHeadLengthBytes + *length, '\0');
  if (!readAt(file, kHeaderBytes, part)) return std::nullopt;
  if (std::string_view(start).substr(0, kHeaderBytes) != headerOf(sourceHash, hashOf(part))) return std::nullopt;
  classesAt = kHeaderBytes + part.size();
  return BookCodec::readHead(std::string_view(part).substr(BookCodec::kHeadLengthBytes), size - classesAt);
}

}  // namespace

std::optional<std::uint64_t> CompiledBook::sourceHash(const fs::path& dir) {
  const LoadLimits limits;
  const auto where = realFolder(dir);
  const auto head = readBookFile(dir, "book.yaml", limits.maxFileBytes);
  if (!head.text || !where) return std::nullopt;
  // Each file is read and hashed on its own, side by side: a big book is megabytes to read.
  struct Source {
    bool read = false;
    std::size_t bytes = 0;
    std::uint64_t hash = 0;
  };
  const std::vector<std::string> names = clipFiles(dir);
  std::vector<Source> sources(names.size());
  runOnThreads(names.size(), workThreadCount(), [&](std::size_t i) {
    const auto text = readBookFile(dir, names[i], limits.maxFileBytes);
    if (text.text) sources[i] = {true, text.text->size(), hashOf(*text.text)};
  });
  SourceHash hash(where->string(), hashOf(*head.text));
  std::size_t total = head.text->size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!sources[i].read) {
      hash.addUnread(names[i]);
      continue;
    }
    // A book over the whole-book budget is the loader's to report; it is never kept compiled.
    total += sources[i].bytes;
    if (total > limits.maxBookBytes) return std::nullopt;
    hash.addFile(names[i], sources[i].hash);
  }
  return hash.value();
}

std::string CompiledBook::encode(const Book& book, std::uint64_t sourceHash) {
  std::string out(kHeaderBytes, '\0');  // the header, once the head's hash is known
  BookCodec::write(book, out);
  const auto part = headPart(std::string_view(out).substr(kHeaderBytes));
  out.replace(0, kHeaderBytes, headerOf(sourceHash, hashOf(part ? part->bytes : std::string_view())));
  return out;
}

std::string CompiledBook::encodePayload(const Book& book) {
  std::string out;
  BookCodec::write(book, out);
  return out;
}

std::optional<Book> CompiledBook::decode(std::string_view bytes, std::uint64_t sourceHash, const std::string& dir) {
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  const std::string_view payload = bytes.substr(kHeaderBytes);
  const auto part = headPart(payload);
  if (!part || bytes.substr(0, kHeaderBytes) != headerOf(sourceHash, hashOf(part->bytes))) return std::nullopt;
  return bookOf(payload, dir, CompiledClasses::Hashes::Checked);
}

std::optional<Book> CompiledBook::decodePayload(std::string_view payload, const std::string& dir) {
  return bookOf(payload, dir, CompiledClasses::Hashes::Unchecked);
}

std::optional<Book> CompiledBook::open(SafeFile file, std::uint64_t sourceHash, const std::string& dir,
                                       const ClipRegistry& kinds, std::function<void(const std::string&)> onRefusal) {
  if (!file.ok()) return std::nullopt;
  std::uint64_t classesAt = 0;
  auto head = headOf(file, sourceHash, classesAt);
  if (!head) return std::nullopt;
  Book book{dir, head->info, {}, head->infoPos};
  const CompiledClasses::Judge judge{CompiledClasses::Checks::Whole, CompiledClasses::Hashes::Checked, &kinds};
  auto classes = std::make_shared<CompiledClasses>(std::move(*head), std::move(file), classesAt, judge);
  if (!book.library.addSource(classes)) return std::nullopt;
  std::vector<std::string> problems;
  BookValidator(book, LoadLimits{}).checkInfo(problems);
  // The first frame is read now, beside the display's start-up, and any fault in it refuses the form.
  if (!problems.empty() || !book.library.find(book.info.rootClass) || classes->refusals() != 0) return std::nullopt;
  classes->reportRefusalTo(std::move(onRefusal));
  return book;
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

CompiledLoad loadBookCompiledDeferred(const std::string& dir, const std::optional<fs::path>& cacheFile,
                                      const ClipRegistry& kinds, std::ostream& err) {
  if (!cacheFile) return {loadBookOrReport(dir, kinds, err), {}};
  const fs::path form = *cacheFile;
  const CacheFolder folder(form.parent_path());
  folder.sweepStaleTemporaries();
  const std::string name = form.filename().string();
  const auto refused = [form](const std::string& className) {
    std::cerr << form.string() << ": class '" << className
              << "' of the compiled book is damaged and left out; the next start reads the book's YAML\n";
    CacheFolder(form.parent_path()).remove(form.filename().string());
  };
  // The sources are read to be hashed only when there is a form to judge by the hash; a load from
  // YAML hashes the bytes it reads itself.
  if (SafeFile file = folder.open(name); file.ok())
    if (const auto hash = CompiledBook::sourceHash(dir))
      if (auto book = CompiledBook::open(std::move(file), *hash, dir, kinds, refused)) return {std::move(book), {}};
  LoadResult loaded = loadBook(dir, kinds);
  for (const std::string& e : loaded.errors) writeErrorLine(err, e);
  CompiledLoad load{std::move(loaded.book), {}};
  if (load.book && loaded.sourceHash)
    load.writeForm = [hash = *loaded.sourceHash, form](const Book& book) {
      CacheFolder(form.parent_path()).write(form.filename().string(), CompiledBook::encode(book, hash));
    };
  return load;
}

std::optional<Book> loadBookCompiled(const std::string& dir, const std::optional<fs::path>& cacheFile,
                                     const ClipRegistry& kinds, std::ostream& err) {
  CompiledLoad load = loadBookCompiledDeferred(dir, cacheFile, kinds, err);
  if (load.writeForm) load.writeForm(*load.book);
  return std::move(load.book);
}

}  // namespace ebook
