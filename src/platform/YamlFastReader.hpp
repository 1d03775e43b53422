#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/LoadLimits.hpp"
#include "platform/YamlDocument.hpp"

namespace ebook {

// Reads the plain shape of YAML that books are written in (block mappings and sequences, one-line flow
// mappings and lists, plain and quoted scalars, comments, `---` between documents) into the same tree
// that libyaml's events give, several times faster. Anything else, any doubt and any mistake give
// nothing, and the caller reads the file with libyaml, whose messages are the ones reported.
class YamlFastReader {
 public:
  static std::optional<YamlDocument> read(std::string_view text, const LoadLimits& limits);
  // read() into `doc`, whose buffers are kept from the file it held before; false (and `doc` left
  // to be refilled) when the file is not this reader's.
  static bool readInto(std::string_view text, const LoadLimits& limits, YamlDocument& doc);

 private:
  YamlFastReader(std::string_view text, const LoadLimits& limits, YamlDocument& doc)
      : text_(text), limits_(limits), doc_(doc) {}

  bool plainText();
  bool stream();
  bool blockNode(int parentIndent);
  bool blockMapping(int indent);
  bool blockSequence(int indent);
  bool inlineValue(int parentIndent);
  bool flowNode();
  bool flowCollection(char close);
  bool quoted();
  bool plain(bool flow);
  bool endOfLine();
  bool nextContentLine();
  int contentIndent();
  bool keyAhead() const;
  bool lineIsSeparator() const;
  bool lineEntry() const;

  bool open(YamlNode::Kind kind);
  bool close();
  // A scalar written at `start`, whose value is doc_.text_'s `length` bytes from `begin`.
  bool scalar(std::size_t start, std::size_t begin, std::size_t length, bool plainStyle);
  bool finish(std::uint32_t index);
  void endDocument(bool empty);
  YamlNode startNode(YamlNode::Kind kind, std::size_t at);
  int columnOf(std::size_t at);
  char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  int indentHere() { return columnOf(at_) - 1; }

  std::string_view text_;
  const LoadLimits& limits_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::size_t lineStart_ = 0;
  // Where the bytes that go on a character begun before them lie, in order: columns count characters.
  std::vector<std::uint32_t> continuations_;
  std::size_t lineContinuation_ = 0;  // the first of them on this line or after it
  YamlDocument& doc_;
  std::vector<std::uint32_t> pending_;
  std::vector<std::size_t> openFrom_;  // where each open container's children start on pending_
  std::vector<std::uint32_t> openNode_;
  std::optional<std::uint32_t> root_;
};

}  // namespace ebook
