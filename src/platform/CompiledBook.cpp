#include "platform/CompiledBook.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <type_traits>
#include <vector>

#include "platform/BookLoader.hpp"

namespace ebook {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'E', 'B', 'O', 'O', 'K', 'B', 'I', 'N'};
constexpr std::uint32_t kVersion = 1;

// Changes to the model's types change their sizes as a rule; with the version this keeps a form
// written by another build from being read as this one's.
constexpr std::uint64_t kLayout = sizeof(ClipClass) * 1'000'003u + sizeof(Placement) * 10'007u +
                                  sizeof(TextSpec) * 101u + sizeof(ShapeSpec) * 11u + sizeof(Keyframe) +
                                  sizeof(BookInfo) * 7u;

// A hash to tell contents apart (not to resist an attacker), eight bytes a step: megabytes hash in
// well under a millisecond.
struct Hash {
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  void add(std::uint64_t word) {
    h = (h ^ word) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  void add(std::string_view bytes) {
    add(bytes.size());
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
      std::memcpy(&word, bytes.data() + i, 8);
      add(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    add(tail);
  }
};

std::optional<std::string> readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string text(std::size_t(size), '\0');
  in.seekg(0);
  if (!in.read(text.data(), size)) return std::nullopt;
  return text;
}

class Writer {
 public:
  template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
  void put(T v) {
    out_.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void put(const std::string& s) {
    put(std::uint32_t(s.size()));
    out_ += s;
  }
  void put(const std::optional<double>& v) {
    put(v.has_value());
    if (v) put(*v);
  }
  void put(const Point& p) { put(p.x), put(p.y); }
  void put(const Rect& r) { put(r.left), put(r.top), put(r.right), put(r.bottom); }
  void put(const Color& c) { put(c.r), put(c.g), put(c.b), put(c.a); }
  void put(const std::optional<Color>& c) {
    put(c.has_value());
    if (c) put(*c);
  }
  // File names repeat on every position: each is written once and then named by its number.
  void put(const SourcePos& p) {
    const auto [it, added] = files_.emplace(p.file, std::uint32_t(files_.size()));
    put(it->second);
    if (added) put(p.file);
    put(p.line), put(p.column);
  }
  template <typename T>
  void putAll(const std::vector<T>& items, void (Writer::*each)(const T&)) {
    put(std::uint32_t(items.size()));
    for (const T& item : items) (this->*each)(item);
  }

  void put(const Keyframe& k) {
    put(k.frame), put(k.x), put(k.y), put(k.scaleX), put(k.scaleY), put(k.rotation), put(k.alpha);
    put(k.ease), put(k.pos);
  }
  void put(const ShapeSpec& s) {
    put(s.kind);
    putAll(s.points, &Writer::put);
    put(s.radius), put(s.paint.fill), put(s.paint.stroke), put(s.paint.strokeWidth);
  }
  void put(const TextSpec& t) {
    put(t.value), put(t.origin), put(t.height);
    const TextStyle& s = t.style;
    put(s.font), put(s.size), put(s.bold), put(s.color), put(s.align), put(s.wrapWidth), put(s.lineSpacing);
    put(t.input), put(t.maxChars), put(t.boxFill), put(t.boxStroke);
  }
  void put(const Placement& p) {
    put(p.first), put(p.last), put(p.name);
    put(std::uint32_t(p.content.index()));
    std::visit([this](const auto& c) { putContent(c); }, p.content);
    const Transform& t = p.transform;
    put(t.x), put(t.y), put(t.scaleX), put(t.scaleY), put(t.rotation), put(t.alpha);
    put(p.visible), put(p.mouse);
    putAll(p.keys, &Writer::put);
    put(p.narration), put(p.pos);
  }
  void put(const Layer& l) {
    put(l.name);
    putAll(l.items, &Writer::put);
  }
  template <typename V>
  void put(const std::map<V, std::string>& m) {
    put(std::uint32_t(m.size()));
    for (const auto& [key, value] : m) put(key), put(value);
  }
  void put(const ClipClass& c) {
    put(c.name), put(c.frames), put(c.labels), put(c.autoplay);
    putAll(c.layers, &Writer::put);
    put(c.narration), put(c.pos);
    put(std::uint32_t(c.keyPos.size()));
    for (const auto& [key, pos] : c.keyPos) put(key), put(pos);
  }

  std::string take() { return std::move(out_); }

 private:
  void putContent(const ClipRef& r) { put(r.className); }
  void putContent(const ShapeSpec& s) { put(s); }
  void putContent(const TextSpec& t) { put(t); }
  void putContent(const ImageSpec& i) { put(i.source), put(i.box); }

  std::string out_;
  std::map<std::string, std::uint32_t> files_;
};

// Reads what Writer wrote. Every read checks the bytes left; after the first failure every read gives
// a default value and ok() stays false, so a damaged form is dropped whole.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == in_.size(); }

  template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
  void get(T& v) {
    if (!take(sizeof v)) return;
    std::memcpy(&v, in_.data() + at_ - sizeof v, sizeof v);
  }
  void get(bool& b) {
    std::uint8_t byte = 0;
    get(byte);
    if (byte > 1) ok_ = false;
    b = byte == 1;
  }
  template <typename E>
    requires std::is_enum_v<E>
  void getEnum(E& e, E last) {
    get(e);
    if (std::underlying_type_t<E>(e) < 0 || std::underlying_type_t<E>(e) > std::underlying_type_t<E>(last)) ok_ = false;
  }
  void get(std::string& s) {
    std::uint32_t n = 0;
    get(n);
    if (!take(n)) return;
    s.assign(in_.data() + at_ - n, n);
  }
  void get(std::optional<double>& v) {
    bool has = false;
    get(has);
    if (has) get(v.emplace());
  }
  void get(Point& p) { get(p.x), get(p.y); }
  void get(Rect& r) { get(r.left), get(r.top), get(r.right), get(r.bottom); }
  void get(Color& c) { get(c.r), get(c.g), get(c.b), get(c.a); }
  void get(std::optional<Color>& c) {
    bool has = false;
    get(has);
    if (has) get(c.emplace());
  }
  void get(SourcePos& p) {
    std::uint32_t index = 0;
    get(index);
    if (index == files_.size()) get(files_.emplace_back());
    if (index < files_.size())
      p.file = files_[index];
    else
      ok_ = false;
    get(p.line), get(p.column);
  }
  // Each item takes at least one byte, so a count above the bytes left is damage, not a huge vector.
  template <typename T>
  void getAll(std::vector<T>& items, void (Reader::*each)(T&)) {
    std::uint32_t n = 0;
    get(n);
    if (n > in_.size() - at_) ok_ = false;
    if (!ok_) return;
    items.resize(n);
    for (T& item : items) (this->*each)(item);
  }

  void get(Keyframe& k) {
    get(k.frame), get(k.x), get(k.y), get(k.scaleX), get(k.scaleY), get(k.rotation), get(k.alpha);
    getEnum(k.ease, Ease::InOut), get(k.pos);
  }
  void get(ShapeSpec& s) {
    getEnum(s.kind, ShapeSpec::Kind::Polyline);
    getAll(s.points, &Reader::get);
    get(s.radius), get(s.paint.fill), get(s.paint.stroke), get(s.paint.strokeWidth);
  }
  void get(TextSpec& t) {
    get(t.value), get(t.origin), get(t.height);
    TextStyle& s = t.style;
    get(s.font), get(s.size), get(s.bold), get(s.color), getEnum(s.align, Align::Right), get(s.wrapWidth),
        get(s.lineSpacing);
    get(t.input), get(t.maxChars), get(t.boxFill), get(t.boxStroke);
  }
  void get(Placement& p) {
    get(p.first), get(p.last), get(p.name);
    std::uint32_t kind = 0;
    get(kind);
    getContent(kind, p.content);
    Transform& t = p.transform;
    get(t.x), get(t.y), get(t.scaleX), get(t.scaleY), get(t.rotation), get(t.alpha);
    get(p.visible), get(p.mouse);
    getAll(p.keys, &Reader::get);
    get(p.narration), get(p.pos);
  }
  void get(Layer& l) {
    get(l.name);
    getAll(l.items, &Reader::get);
  }
  template <typename K>
  void get(std::map<K, std::string>& m) {
    std::uint32_t n = 0;
    get(n);
    for (std::uint32_t i = 0; i < n && ok_; ++i) {
      K key{};
      get(key);
      get(m[key]);
    }
  }
  void get(ClipClass& c) {
    get(c.name), get(c.frames), get(c.labels), get(c.autoplay);
    getAll(c.layers, &Reader::get);
    get(c.narration), get(c.pos);
    std::uint32_t n = 0;
    get(n);
    for (std::uint32_t i = 0; i < n && ok_; ++i) {
      std::string key;
      get(key);
      get(c.keyPos[key]);
    }
  }

 private:
  bool take(std::size_t n) {
    if (!ok_ || n > in_.size() - at_) return ok_ = false;
    at_ += n;
    return true;
  }
  void getContent(std::uint32_t kind, decltype(Placement::content)& content) {
    switch (kind) {
      case 0: get(content.emplace<ClipRef>().className); break;
      case 1: get(content.emplace<ShapeSpec>()); break;
      case 2: get(content.emplace<TextSpec>()); break;
      case 3: {
        ImageSpec& i = content.emplace<ImageSpec>();
        get(i.source), get(i.box);
        break;
      }
      default: ok_ = false;
    }
  }

  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
  std::vector<std::string> files_;
};

std::uint64_t hashOf(std::string_view bytes) {
  Hash f;
  f.add(bytes);
  return f.h;
}

std::string headerOf(std::uint64_t sourceHash, std::uint64_t payloadHash) {
  Writer w;
  for (const char c : kMagic) w.put(c);
  w.put(kVersion), w.put(kLayout), w.put(sourceHash), w.put(payloadHash);
  return w.take();
}

bool writeAtomically(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path temp = file.string() + "." + std::to_string(::getpid()) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), std::streamsize(bytes.size()))) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

}  // namespace

std::optional<std::uint64_t> CompiledBook::sourceHash(const fs::path& dir) {
  const auto head = readWhole(dir / "book.yaml");
  if (!head) return std::nullopt;
  Hash f;
  f.add(*head);
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir / "clips", ec)) entries.push_back(entry);
  std::sort(entries.begin(), entries.end());
  for (const auto& entry : entries) {
    f.add(entry.path().filename().string());
    const auto text = entry.is_regular_file(ec) ? readWhole(entry.path()) : std::nullopt;
    f.add(text.has_value());
    if (text) f.add(*text);
  }
  return f.h;
}

std::string CompiledBook::encode(const Book& book, std::uint64_t sourceHash) {
  const std::string payload = encodePayload(book);
  return headerOf(sourceHash, hashOf(payload)) + payload;
}

std::string CompiledBook::encodePayload(const Book& book) {
  Writer w;
  const BookInfo& info = book.info;
  w.put(info.width), w.put(info.height), w.put(info.fps), w.put(info.rootClass), w.put(info.title);
  w.put(book.infoPos);
  w.put(std::uint32_t(book.library.all().size()));
  for (const auto& [name, cls] : book.library.all()) w.put(*cls);
  return w.take();
}

std::optional<Book> CompiledBook::decode(std::string_view bytes, std::uint64_t sourceHash, const std::string& dir) {
  const std::size_t headerSize = headerOf(0, 0).size();
  if (bytes.size() < headerSize) return std::nullopt;
  const std::string_view payload = bytes.substr(headerSize);
  if (bytes.substr(0, headerSize) != headerOf(sourceHash, hashOf(payload))) return std::nullopt;
  return decodePayload(payload, dir);
}

std::optional<Book> CompiledBook::decodePayload(std::string_view payload, const std::string& dir) {
  Reader r(payload);
  Book book;
  book.dir = dir;
  BookInfo& info = book.info;
  r.get(info.width), r.get(info.height), r.get(info.fps), r.get(info.rootClass), r.get(info.title);
  r.get(book.infoPos);
  std::uint32_t classes = 0;
  r.get(classes);
  for (std::uint32_t i = 0; i < classes && r.ok(); ++i) {
    ClipClass cls;
    r.get(cls);
    if (!book.library.add(std::move(cls))) return std::nullopt;
  }
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return book;
}

std::optional<fs::path> CompiledBook::cacheFileFor(const fs::path& dir) {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && fs::path(xdg).is_absolute())
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
    base = fs::path(home) / ".cache";
  else
    return std::nullopt;
  std::error_code ec;
  const fs::path where = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hashOf(where.string())));
  return base / "ebook" / (std::string(name) + ".book");
}

std::optional<Book> loadBookCompiled(const std::string& dir, const std::optional<fs::path>& cacheFile,
                                     std::ostream& err) {
  const auto hash = CompiledBook::sourceHash(dir);
  if (!cacheFile || !hash) return loadBookOrReport(dir, err);
  if (const auto bytes = readWhole(*cacheFile))
    if (auto book = CompiledBook::decode(*bytes, *hash, dir)) return book;
  auto book = loadBookOrReport(dir, err);
  if (book) writeAtomically(*cacheFile, CompiledBook::encode(*book, *hash));
  return book;
}

}  // namespace ebook
