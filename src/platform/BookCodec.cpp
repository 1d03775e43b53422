/*
 * Turns a book's model into bytes and back, and hashes the shape of that byte form. The visit
 * functions give each type's fields in one fixed order, and three visitors walk them: Writer
 * appends the values, Reader fills them in and checks them, and Signer hashes their kinds and
 * sizes. Writing encodes the classes first, which fills the shared file table, and then puts the
 * head with that table in front of them. Reading goes from headLength to readHead, whose file
 * names readClass needs to resolve positions.
 */
#include "platform/BookCodec.hpp"

#include <cstring>
#include <map>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/Hash.hpp"

namespace ebook {
namespace {

// --- the model's fields, each type once ----------------------------------------------------------

// Called qualified, so that no std:: function of the same name is ever a candidate.
namespace model {

// The order of the arguments in these functions is the order of the bytes. A field left out here
// is neither written nor signed, and comes back with its default value.
template <class A>
void visit(Point& p, A& a) {
  a(p.x, p.y);
}
template <class A>
void visit(Rect& r, A& a) {
  a(r.left, r.top, r.right, r.bottom);
}
template <class A>
void visit(Color& c, A& a) {
  a(c.r, c.g, c.b, c.a, c.slot);
}
template <class A>
void visit(ThemeColor& c, A& a) {
  a(c.name, c.color);
}
template <class A>
void visit(ThemeOverride& o, A& a) {
  a(o.slot, o.color);
}
template <class A>
void visit(Paint& p, A& a) {
  a(p.fill, p.stroke, p.strokeWidth);
}
template <class A>
void visit(ShapeSpec& s, A& a) {
  a(s.kind, s.points, s.radius, s.paint);
}
template <class A>
void visit(TextStyle& s, A& a) {
  a(s.font, s.size, s.bold, s.color, s.align, s.wrapWidth, s.lineSpacing);
}
template <class A>
void visit(TextSpec& t, A& a) {
  a(t.value, t.origin, t.height, t.style, t.input, t.maxChars, t.boxFill, t.boxStroke);
}
template <class A>
void visit(ImageSpec& i, A& a) {
  a(i.source, i.box);
}
template <class A>
void visit(ClipRef& r, A& a) {
  a(r.className);
}
template <class A>
void visit(Transform& t, A& a) {
  a(t.x, t.y, t.scaleX, t.scaleY, t.rotation, t.alpha);
}
template <class A>
void visit(Keyframe& k, A& a) {
  a(k.frame, k.x, k.y, k.scaleX, k.scaleY, k.rotation, k.alpha, k.ease, k.pos);
}
template <class A>
void visit(Placement& p, A& a) {
  a(p.first, p.last, p.name, p.content, p.transform, p.visible, p.mouse, p.keys, p.narration, p.pos);
}
template <class A>
void visit(Layer& l, A& a) {
  a(l.name, l.items);
}
template <class A>
void visit(ParamItem& i, A& a) {
  a(i.text, i.plain, i.pos);
}
template <class A>
void visit(ParamValue& v, A& a) {
  a(v.text, v.plain, v.list, v.items, v.pos);
}
template <class A>
void visit(KindParam& p, A& a) {
  a(p.name, p.namePos, p.value);
}
template <class A>
void visit(ClipClass& c, A& a) {
  a(c.name, c.kind, c.params, c.frames, c.labels, c.autoplay, c.layers, c.narration, c.theme, c.pos, c.keyPos);
}
template <class A>
void visit(BookCodec::Entry& e, A& a) {
  a(e.name, e.offset, e.size, e.hash);
}
template <class A>
void visit(BookInfo& i, A& a) {
  a(i.width, i.height, i.fps, i.rootClass, i.title, i.theme);
}

}  // namespace model

// The last value of each enum in the form: a larger one read back is damage.
constexpr ShapeSpec::Kind lastValue(ShapeSpec::Kind) { return ShapeSpec::Kind::Polyline; }
constexpr Align lastValue(Align) { return Align::Right; }
constexpr Ease lastValue(Ease) { return Ease::InOut; }

// bool is kept out because it has its own overloads, which hold it to one byte of 0 or 1.
template <class T>
concept Number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
template <class T>
concept Enum = std::is_enum_v<T>;
// True for the types that have a visit function above; the archives take those apart field by
// field.
template <class T, class A>
concept Visitable = requires(T& v, A& a) { model::visit(v, a); };

// --- the three archives --------------------------------------------------------------------------

// The files that positions name, each once: a position holds its file's number.
struct FileTable {
  std::map<std::string, std::uint32_t> numbers;
  std::vector<std::string> names;
  std::uint32_t last = 0;  // a class's positions are all in its own file
  // Numbers are given in the order files are first met, from 0. A file already in the map keeps
  // its number, since emplace does not replace an entry.
  std::uint32_t numberOf(const std::string& file) {
    if (last < names.size() && names[last] == file) return last;
    const auto [it, added] = numbers.emplace(file, std::uint32_t(names.size()));
    if (added) names.push_back(file);
    return last = it->second;
  }
};

class Writer {
 public:
  explicit Writer(FileTable& files) : files_(files) {}
  template <class... T>
  void operator()(T&... fields) {
    (field(fields), ...);
  }
  // visit() serves both directions, so it takes its object as changeable; writing only reads it.
  template <class T>
  void write(const T& v) {
    field(const_cast<T&>(v));
  }
  std::string take() { return std::move(out_); }

  template <Number T>
  void field(T& v) {
    // The bytes go out as they lie in memory, so their order is the machine's own.
    out_.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void field(bool& b) { out_.push_back(b ? 1 : 0); }
  template <Enum E>
  void field(E& e) {
    field(reinterpret_cast<std::underlying_type_t<E>&>(e));
  }
  void field(std::string& s) {
    count(s.size());
    out_ += s;
  }
  template <class T>
  void field(std::optional<T>& v) {
    bool has = v.has_value();
    field(has);
    // The value follows its flag only when there is one; an empty optional takes a single byte.
    if (v) field(*v);
  }
  template <class T>
  void field(std::vector<T>& items) {
    count(items.size());
    for (T& item : items) field(item);
  }
  template <class K, class V>
  void field(std::map<K, V>& m) {
    count(m.size());
    for (auto& [key, value] : m) write(key), field(value);
  }
  template <class... T>
  void field(std::variant<T...>& v) {
    // The index of the alternative comes first, since the reader must know which type to build
    // before it reads the value.
    count(v.index());
    std::visit([&](auto& alternative) { field(alternative); }, v);
  }
  void field(SourcePos& p) {
    write(files_.numberOf(p.file.str()));
    field(p.line), field(p.column);
  }
  template <Visitable<Writer> T>
  void field(T& v) {
    model::visit(v, *this);
  }

 private:
  void count(std::size_t n) { write(std::uint32_t(n)); }

  std::string out_;
  FileTable& files_;
};

// Reads what Writer wrote. Every read checks the bytes left; after the first failure every read gives
// a default value and ok() stays false, so a damaged form is dropped whole.
class Reader {
 public:
  Reader(std::string_view in, const std::vector<FileName>& files) : in_(in), files_(files) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == in_.size(); }
  std::size_t left() const { return in_.size() - at_; }

  template <class... T>
  void operator()(T&... fields) {
    (field(fields), ...);
  }

  template <Number T>
  void field(T& v) {
    // take() has already moved at_ past the value, so the copy starts sizeof v bytes back: for 8
    // bytes at position 4, at_ becomes 12 and bytes 4 to 11 are copied.
    if (take(sizeof v)) std::memcpy(&v, in_.data() + at_ - sizeof v, sizeof v);
  }
  void field(bool& b) {
    std::uint8_t byte = 0;
    field(byte);
    if (byte > 1) ok_ = false;
    b = byte == 1;
  }
  template <Enum E>
  void field(E& e) {
    std::underlying_type_t<E> raw{};
    field(raw);
    // The value is stored even when out of range, but ok_ is then false and the callers drop the
    // whole result.
    if (raw < 0 || raw > std::underlying_type_t<E>(lastValue(E{}))) ok_ = false;
    e = E(raw);
  }
  void field(std::string& s) {
    const std::uint32_t n = count();
    if (take(n)) s.assign(in_.data() + at_ - n, n);
  }
  // Reads the same bytes that Writer puts out for a plain string, so the list of file names is
  // written as strings and read back as FileName.
  void field(FileName& name) {
    std::string s;
    field(s);
    name = FileName(std::move(s));
  }
  template <class T>
  void field(std::optional<T>& v) {
    bool has = false;
    field(has);
    if (has) field(v.emplace());
  }
  template <class T>
  void field(std::vector<T>& items) {
    // count() gives 0 after a failure, so a damaged size leaves the vector empty.
    items.resize(count());
    for (T& item : items) field(item);
  }
  template <class K, class V>
  void field(std::map<K, V>& m) {
    const std::uint32_t n = count();
    // Testing ok_ on each turn ends the loop at the first damaged entry.
    for (std::uint32_t i = 0; i < n && ok_; ++i) {
      K key{};
      field(key);
      field(m[key]);
    }
  }
  template <class... T>
  void field(std::variant<T...>& v) {
    const std::uint32_t index = count();
    if (index >= sizeof...(T)) ok_ = false;
    if (ok_) emplaceAt<0>(v, index);
  }
  void field(SourcePos& p) {
    std::uint32_t index = 0;
    field(index);
    // The number must fall inside the table given to this reader; with an empty table any position
    // fails.
    if (index < files_.size())
      p.file = files_[index];
    else
      ok_ = false;
    field(p.line), field(p.column);
  }
  template <Visitable<Reader> T>
  void field(T& v) {
    model::visit(v, *this);
  }

  // A count of items. Each item takes at least one byte, so a count above the bytes left is damage,
  // not a huge allocation.
  std::uint32_t count() {
    std::uint32_t n = 0;
    field(n);
    if (n > in_.size() - at_) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  bool take(std::size_t n) {
    // Compares with the bytes left instead of adding n to at_, so a huge n cannot wrap round. at_
    // never passes the end, so the subtraction cannot either.
    if (!ok_ || n > in_.size() - at_) return ok_ = false;
    at_ += n;
    return true;
  }
  // Turns the index read at run time into the compile-time one that emplace needs, by trying I =
  // 0, 1, 2 and so on. Index 1 fails at I = 0 and builds the second alternative at I = 1. An index
  // past the last builds nothing.
  template <std::size_t I, class V>
  void emplaceAt(V& v, std::uint32_t index) {
    if constexpr (I < std::variant_size_v<V>) {
      if (index == I)
        field(v.template emplace<I>());
      else
        emplaceAt<I + 1>(v, index);
    }
  }

  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
  const std::vector<FileName>& files_;
};

// Walks the types (on default values) and hashes what each field is: its kind, size and, for an enum,
// its range. Containers contribute their element type once.
class Signer {
 public:
  template <class... T>
  void operator()(T&... fields) {
    (field(fields), ...);
  }
  // Works from the type alone, so the element type of an empty container or optional is signed as
  // well.
  template <class T>
  void sign() {
    T value{};
    field(value);
  }
  std::uint64_t value() const { return hash_.value; }

  template <Number T>
  void field(T&) {
    // The factor 4 leaves room for the two flags, so size, floating point and sign stay apart: a
    // double gives 8 * 4 + 2 + 1 = 35, a 32-bit unsigned integer 16.
    mark('n', sizeof(T) * 4 + std::is_floating_point_v<T> * 2 + std::is_signed_v<T>);
  }
  void field(bool&) { mark('b'); }
  template <Enum E>
  void field(E&) {
    // Adding a value at the end of an enum changes the signature once lastValue follows it: four
    // bytes with last value 2 give 4002, with 3 give 4003.
    mark('e', sizeof(E) * 1000 + std::size_t(lastValue(E{})));
  }
  void field(std::string&) { mark('s'); }
  void field(SourcePos&) { mark('p'); }
  template <class T>
  void field(std::optional<T>&) {
    mark('o');
    sign<T>();
  }
  template <class T>
  void field(std::vector<T>&) {
    mark('v');
    sign<T>();
  }
  template <class K, class V>
  void field(std::map<K, V>&) {
    mark('m');
    sign<K>();
    sign<V>();
  }
  template <class... T>
  void field(std::variant<T...>&) {
    mark('x', sizeof...(T));
    (sign<T>(), ...);
  }
  template <Visitable<Signer> T>
  void field(T& v) {
    // The braces mark where a type begins and ends, so moving a field from an inner type to the
    // one around it changes the hash.
    mark('{');
    model::visit(v, *this);
    mark('}');
  }

 private:
  void mark(char kind, std::size_t detail = 0) { hash_.add(std::uint64_t(kind)).add(std::uint64_t(detail)); }

  Hash hash_;
};

}  // namespace

void BookCodec::write(const Book& book, std::string& out) {
  FileTable files;
  // The book's own file must have its number before files.names is written below. Numbered only
  // when infoPos is written, a new file would be missing from the list already put out.
  files.numberOf(book.infoPos.file.str());
  std::string classes;
  std::vector<Entry> entries;
  for (const auto& [name, cls] : book.library.all()) {
    Writer w(files);
    w.write(*cls);
    const std::string bytes = w.take();
    // The offset is the length of classes before this class is added: sizes 100 and 40 get offsets
    // 0 and 100.
    entries.push_back({name, classes.size(), std::uint32_t(bytes.size()), hashOf(bytes)});
    classes += bytes;
  }
  Writer head(files);
  // The names go first, since the reader needs the table before it meets a position, and after the
  // classes, since they add to it.
  head.write(files.names);
  head(const_cast<BookInfo&>(book.info), const_cast<SourcePos&>(book.infoPos), entries);
  const std::string headBytes = head.take();
  // Counts the head only, not the eight bytes that hold the length itself.
  const std::uint64_t length = headBytes.size();
  out.reserve(out.size() + sizeof length + headBytes.size() + classes.size());
  out.append(reinterpret_cast<const char*>(&length), sizeof length);
  out += headBytes;
  out += classes;
}

std::optional<std::uint64_t> BookCodec::headLength(std::string_view prefix) {
  std::uint64_t length = 0;
  if (prefix.size() < sizeof length) return std::nullopt;
  std::memcpy(&length, prefix.data(), sizeof length);
  return length;
}

std::optional<BookCodec::Head> BookCodec::readHead(std::string_view bytes, std::uint64_t classBytes) {
  Head head;
  const std::vector<FileName> none;
  // The list of names holds no positions, so this first reader can do with an empty table. The
  // second one starts at the byte where it stopped and uses the names just read.
  Reader names(bytes, none);
  names.field(head.files);
  if (!names.ok()) return std::nullopt;
  Reader r(bytes.substr(bytes.size() - names.left()), head.files);
  r(head.info, head.infoPos, head.classes);
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  std::uint64_t end = 0;
  for (std::size_t i = 0; i < head.classes.size(); ++i) {
    const Entry& e = head.classes[i];
    // Classes must lie end to end and their names must rise strictly, which also refuses
    // duplicates. Sizes 100 and 40 need offsets 0 and 100, and then classBytes must be 140.
    if (e.offset != end || (i > 0 && !(head.classes[i - 1].name < e.name))) return std::nullopt;
    end += e.size;
  }
  if (end != classBytes) return std::nullopt;
  return head;
}

std::optional<ClipClass> BookCodec::readClass(std::string_view bytes, const std::vector<FileName>& files) {
  Reader r(bytes, files);
  ClipClass cls;
  r(cls);
  // Bytes left over count as damage just as missing ones do, so the slice must hold exactly one
  // class.
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return cls;
}

std::uint64_t BookCodec::layoutSignature() {
  // Worked out on the first call and kept, since it depends on the types alone. The other model
  // types are reached through the fields of these four.
  static const std::uint64_t signature = [] {
    Signer s;
    s.sign<BookInfo>();
    s.sign<SourcePos>();
    s.sign<ClipClass>();
    s.sign<BookCodec::Entry>();
    return s.value();
  }();
  return signature;
}

}  // namespace ebook
