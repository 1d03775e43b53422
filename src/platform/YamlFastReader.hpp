#pragma once

#include <optional>
#include <string_view>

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

 private:
  YamlFastReader(std::string_view text, const LoadLimits& limits) : text_(text), limits_(limits) {}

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
  bool scalar(std::size_t start, std::string_view value, bool plainStyle);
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
  std::size_t columnFrom_ = 0;  // columns are counted in characters, from here on this line
  int columnThere_ = 1;
  YamlDocument doc_;
  std::vector<std::uint32_t> pending_;
  std::vector<std::size_t> openFrom_;  // where each open container's children start on pending_
  std::vector<std::uint32_t> openNode_;
  std::optional<std::uint32_t> root_;
};

}  // namespace ebook
