#include "platform/YamlFastReader.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ebook {
namespace {

constexpr bool asciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
constexpr bool nonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// What each byte may be in this reader, one table lookup a byte where the scanning loops run: a key's
// characters, and those a plain scalar may start with and hold. The rest mean something to YAML
// somewhere, so they are left to libyaml.
enum CharRole : std::uint8_t { kKeyChar = 1, kPlainStart = 2, kPlainInside = 4, kPlainInsideBlock = 8 };

constexpr std::array<std::uint8_t, 256> kRoles = [] {
  std::array<std::uint8_t, 256> roles{};
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool start = asciiLetterOrDigit(c) || c == '_' || c == '.' || c == '/' || c == '(' || nonAscii(c);
    const bool inside = start || std::string_view(" )-+'!?=;~").find(c) != std::string_view::npos;
    roles[std::size_t(b)] = std::uint8_t((asciiLetterOrDigit(c) || c == '_' || c == '-' ? kKeyChar : 0) |
                                         (start ? kPlainStart : 0) | (inside ? kPlainInside | kPlainInsideBlock : 0) |
                                         (c == ',' ? kPlainInsideBlock : 0));
  }
  return roles;
}();

bool hasRole(char c, CharRole role) { return (kRoles[static_cast<unsigned char>(c)] & role) != 0; }
bool keyChar(char c) { return hasRole(c, kKeyChar); }
bool plainStart(char c) { return hasRole(c, kPlainStart); }
// A ',' ends a plain scalar in a flow collection, and is part of one outside.
bool plainInside(char c, bool flow) { return hasRole(c, flow ? kPlainInside : kPlainInsideBlock); }

// What libyaml's reader takes as printable UTF-8, one character; 0 for anything else (an encoding
// error, a line break of its own, a byte-order mark, a control character).
std::size_t printableLength(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
  const unsigned first = byte(0);
  const auto tail = [&](std::size_t n, std::uint32_t cp) -> std::size_t {
    for (std::size_t i = 1; i < n; ++i) {
      if ((byte(i) & 0xC0) != 0x80) return 0;
      cp = (cp << 6) | (byte(i) & 0x3F);
    }
    const bool shortest = (n == 2 && cp >= 0x80) || (n == 3 && cp >= 0x800) || (n == 4 && cp >= 0x10000);
    const bool printable = (cp >= 0xA0 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD && cp != 0xFEFF) ||
                           (cp >= 0x10000 && cp <= 0x10FFFF);
    return shortest && printable ? n : 0;
  };
  if ((first & 0xE0) == 0xC0) return tail(2, first & 0x1F);
  if ((first & 0xF0) == 0xE0) return tail(3, first & 0x0F);
  if ((first & 0xF8) == 0xF0) return tail(4, first & 0x07);
  return 0;
}

// Eight bytes that are all printable ASCII (0x20-0x7E), judged at once: most of a book's bytes are.
bool printableAsciiWord(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const std::uint64_t control = (w - kOnes * 0x20) & ~w;
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  return ((w | control | ((del - kOnes) & ~del)) & kHighs) == 0;
}

}  // namespace

std::optional<YamlDocument> YamlFastReader::read(std::string_view text, const LoadLimits& limits) {
  YamlDocument doc;
  if (!readInto(text, limits, doc)) return std::nullopt;
  return doc;
}

bool YamlFastReader::readInto(std::string_view text, const LoadLimits& limits, YamlDocument& doc) {
  doc.clear();
  YamlFastReader reader(text, limits, doc);
  if (!reader.plainText()) return false;
  doc.nodes_.reserve(text.size() / 6 + 16);
  doc.kids_.reserve(text.size() / 6 + 16);
  // The file itself: a scalar written as its text reads points into it, the rest go after it.
  doc.text_.assign(text);
  return reader.stream();
}

// Only spaces, line feeds and printable characters: tabs, carriage returns and the rest are libyaml's.
bool YamlFastReader::plainText() {
  for (std::size_t i = 0; i < text_.size();) {
    if (std::uint64_t word = 0; i + sizeof word <= text_.size()) {
      std::memcpy(&word, text_.data() + i, sizeof word);
      if (printableAsciiWord(word)) {
        i += sizeof word;
        continue;
      }
    }
    for (const std::size_t end = std::min(i + 8, text_.size()); i < end;) {
      const char c = text_[i];
      if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
        ++i;
      } else if (const std::size_t n = nonAscii(c) ? printableLength(text_, i) : 0) {
        for (std::size_t k = 1; k < n; ++k) continuations_.push_back(static_cast<std::uint32_t>(i + k));
        i += n;
      } else {
        return false;
      }
    }
  }
  return true;
}

bool YamlFastReader::stream() {
  bool explicitStart = false;  // a `---` opened a document that has no content yet
  while (nextContentLine()) {
    if (lineIsSeparator()) {
      if (explicitStart) endDocument(true);
      explicitStart = true;
      at_ += 3;
      if (!endOfLine()) return false;
      continue;
    }
    if (at_ == lineStart_ && (peek() == '%' || text_.substr(at_, 3) == "...")) return false;
    if (!blockNode(-1)) return false;
    if (at_ < text_.size() && !lineIsSeparator()) return false;
    endDocument(false);
    explicitStart = false;
  }
  if (explicitStart) endDocument(true);
  return true;
}

bool YamlFastReader::blockNode(int parentIndent) {
  const int indent = indentHere();
  if (indent <= parentIndent) return false;
  if (lineEntry()) return blockSequence(indent);
  if (keyAhead()) return blockMapping(indent);
  return inlineValue(parentIndent);
}

bool YamlFastReader::blockMapping(int indent) {
  if (!open(YamlNode::Kind::Mapping)) return false;
  for (;;) {
    const std::size_t key = at_;
    while (keyChar(peek())) ++at_;
    if (!scalar(key, key, at_ - key, true)) return false;
    ++at_;  // the ':'
    while (peek() == ' ') ++at_;
    if (peek() == '\n' || peek() == '\0' || peek() == '#') {
      if (!endOfLine()) return false;
      nextContentLine();
      const int below = contentIndent();
      if (below > indent) {
        if (!blockNode(indent)) return false;
      } else if (below == indent && lineEntry()) {
        if (!blockSequence(indent)) return false;  // a list at its key's own indentation
      } else {
        return false;  // an empty value
      }
    } else if (lineEntry() || !inlineValue(indent)) {
      return false;
    }
    const int next = contentIndent();
    if (next < indent) break;
    if (next > indent || lineEntry() || !keyAhead()) return false;
  }
  return close();
}

bool YamlFastReader::blockSequence(int indent) {
  if (!open(YamlNode::Kind::Sequence)) return false;
  for (;;) {
    ++at_;  // the '-'
    while (peek() == ' ') ++at_;
    if (peek() == '\n' || peek() == '\0' || peek() == '#') {
      if (!endOfLine()) return false;
      nextContentLine();
      if (contentIndent() <= indent || !blockNode(indent)) return false;
    } else if (lineEntry()) {
      return false;  // a list inside a list on one line
    } else if (keyAhead()) {
      if (!blockMapping(indentHere())) return false;
    } else if (!inlineValue(indent)) {
      return false;
    }
    const int next = contentIndent();
    if (next == indent && lineEntry()) continue;
    if (next > indent) return false;
    break;
  }
  return close();
}

// A value that ends its line, then the next line with content. A plain scalar that a more indented
// line would continue is libyaml's.
bool YamlFastReader::inlineValue(int parentIndent) {
  const char c = peek();
  const bool isPlain = c != '{' && c != '[' && c != '"' && c != '\'';
  if (!(isPlain ? plain(false) : flowNode()) || !endOfLine()) return false;
  nextContentLine();
  return !isPlain || contentIndent() <= parentIndent;
}

bool YamlFastReader::flowNode() {
  switch (peek()) {
    case '{': return flowCollection('}');
    case '[': return flowCollection(']');
    case '"':
    case '\'': return quoted();
    default: return plain(true);
  }
}

bool YamlFastReader::flowCollection(char closing) {
  const bool mapping = closing == '}';
  if (!open(mapping ? YamlNode::Kind::Mapping : YamlNode::Kind::Sequence)) return false;
  ++at_;
  while (peek() == ' ') ++at_;
  if (peek() == closing) {
    ++at_;
    return close();
  }
  for (;;) {
    if (mapping) {
      const std::size_t key = at_;
      while (keyChar(peek())) ++at_;
      if (at_ == key || peek() != ':' || peek(1) != ' ') return false;
      if (!scalar(key, key, at_ - key, true)) return false;
      at_ += 2;
      while (peek() == ' ') ++at_;
    }
    if (!flowNode()) return false;
    while (peek() == ' ') ++at_;
    if (peek() == closing) {
      ++at_;
      return close();
    }
    if (peek() != ',') return false;
    ++at_;
    while (peek() == ' ') ++at_;
    if (peek() == closing) return false;  // a trailing comma
  }
}

bool YamlFastReader::quoted() {
  const std::size_t start = at_;
  const char quote = peek();
  std::string value;  // once an escape makes the value differ from the file's text
  std::size_t copiedTo = start + 1;
  bool escaped = false;
  // The escape sequence from `from` to at_ means `meant`.
  const auto escape = [&](std::size_t from, char meant) {
    value.append(text_.substr(copiedTo, from - copiedTo));
    value += meant;
    copiedTo = at_ + 1;
    escaped = true;
  };
  for (++at_;; ++at_) {
    const char c = peek();
    if (c == '\n' || c == '\0') return false;
    if (c == quote) {
      if (quote != '\'' || peek(1) != '\'') break;
      escape(at_++, '\'');
      continue;
    }
    if (c == '\\' && quote == '"') {
      const std::size_t from = at_++;
      switch (peek()) {
        case 'n': escape(from, '\n'); break;
        case 't': escape(from, '\t'); break;
        case '"': escape(from, '"'); break;
        case '\\': escape(from, '\\'); break;
        case '/': escape(from, '/'); break;
        default: return false;
      }
    }
  }
  const std::size_t end = at_;
  ++at_;  // the closing quote
  if (!escaped) return scalar(start, start + 1, end - start - 1, false);
  value.append(text_.substr(copiedTo, end - copiedTo));
  const std::size_t begin = doc_.text_.size();
  doc_.text_.append(value);
  return scalar(start, begin, value.size(), false);
}

bool YamlFastReader::plain(bool flow) {
  const std::size_t start = at_;
  if (!plainStart(peek()) && !((peek() == '-' || peek() == '+') && peek(1) != ' ' && peek(1) != '\n' && peek(1) != '\0'))
    return false;
  ++at_;
  std::size_t end = at_;  // after the last character that is not a space
  for (;; ++at_) {
    const char c = peek();
    if (c == '\n' || c == '\0' || (flow && (c == ',' || c == '}' || c == ']'))) break;
    if (c == '#' && text_[at_ - 1] == ' ') break;
    if (!plainInside(c, flow)) return false;
    if (c != ' ') end = at_ + 1;
  }
  at_ = end;
  return scalar(start, start, end - start, true);
}

// Spaces and a comment to the end of the line; anything else is not this reader's.
bool YamlFastReader::endOfLine() {
  while (peek() == ' ') ++at_;
  if (peek() == '#') {
    if (at_ > lineStart_ && text_[at_ - 1] != ' ') return false;
    while (peek() != '\n' && peek() != '\0') ++at_;
  }
  return peek() == '\n' || peek() == '\0';
}

// From the end of a line (or the text's start) to the first character of the next line that holds
// more than spaces and a comment; false at the end of the text.
bool YamlFastReader::nextContentLine() {
  for (;;) {
    if (at_ >= text_.size()) return false;
    if (text_[at_] == '\n') {
      ++at_;
      ++line_;
      lineStart_ = at_;
      continue;
    }
    if (at_ != lineStart_) return true;  // already on a line's content
    while (peek() == ' ') ++at_;
    if (peek() == '#') {
      while (peek() != '\n' && peek() != '\0') ++at_;
      continue;
    }
    if (peek() == '\n' || peek() == '\0') continue;
    return true;
  }
}

int YamlFastReader::contentIndent() {
  if (at_ >= text_.size() || lineIsSeparator()) return -1;
  return indentHere();
}

bool YamlFastReader::keyAhead() const {
  std::size_t i = at_;
  while (i < text_.size() && keyChar(text_[i])) ++i;
  if (i == at_ || i >= text_.size() || text_[i] != ':') return false;
  return i + 1 == text_.size() || text_[i + 1] == ' ' || text_[i + 1] == '\n';
}

bool YamlFastReader::lineIsSeparator() const {
  return at_ == lineStart_ && text_.substr(at_, 3) == "---" &&
         (at_ + 3 == text_.size() || text_[at_ + 3] == ' ' || text_[at_ + 3] == '\n');
}

bool YamlFastReader::lineEntry() const { return peek() == '-' && (peek(1) == ' ' || peek(1) == '\n' || peek(1) == '\0'); }

// --- the tree, built as YamlDocument's builder builds it from libyaml's events -------------------

YamlNode YamlFastReader::startNode(YamlNode::Kind kind, std::size_t at) {
  YamlNode n;
  n.kind = kind;
  n.line = line_;
  n.column = columnOf(at);
  return n;
}

bool YamlFastReader::open(YamlNode::Kind kind) {
  if (static_cast<int>(openNode_.size()) >= limits_.maxDepth || doc_.nodes_.size() >= limits_.maxNodes) return false;
  doc_.nodes_.push_back(startNode(kind, at_));
  openNode_.push_back(static_cast<std::uint32_t>(doc_.nodes_.size() - 1));
  openFrom_.push_back(pending_.size());
  return true;
}

bool YamlFastReader::close() {
  const std::uint32_t index = openNode_.back();
  const std::size_t first = openFrom_.back();
  openNode_.pop_back();
  openFrom_.pop_back();
  YamlNode& n = doc_.nodes_[index];
  n.begin = static_cast<std::uint32_t>(doc_.kids_.size());
  n.count = static_cast<std::uint32_t>(pending_.size() - first);
  doc_.kids_.insert(doc_.kids_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.end());
  pending_.resize(first);
  return finish(index);
}

bool YamlFastReader::scalar(std::size_t start, std::size_t begin, std::size_t length, bool plainStyle) {
  if (doc_.nodes_.size() >= limits_.maxNodes) return false;
  YamlNode n = startNode(YamlNode::Kind::Scalar, start);
  n.plain = plainStyle;
  n.begin = static_cast<std::uint32_t>(begin);
  n.count = static_cast<std::uint32_t>(length);
  doc_.nodes_.push_back(n);
  return finish(static_cast<std::uint32_t>(doc_.nodes_.size() - 1));
}

bool YamlFastReader::finish(std::uint32_t index) {
  if (openNode_.empty())
    root_ = index;
  else
    pending_.push_back(index);
  return true;
}

// A document opened by `---` and left empty holds one empty scalar, as libyaml gives it.
void YamlFastReader::endDocument(bool empty) {
  if (empty) scalar(at_, at_, 0, true);
  if (root_ && !doc_.isNull(doc_.nodes_[*root_])) doc_.roots_.push_back(*root_);
  root_.reset();
}

int YamlFastReader::columnOf(std::size_t at) {
  while (lineContinuation_ < continuations_.size() && continuations_[lineContinuation_] < lineStart_) ++lineContinuation_;
  std::size_t before = 0;  // bytes on this line before `at` that go on a character begun before them
  for (std::size_t k = lineContinuation_; k < continuations_.size() && continuations_[k] < at; ++k) ++before;
  return static_cast<int>(at - lineStart_ - before) + 1;
}

}  // namespace ebook
