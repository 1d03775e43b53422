#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LoadLimits.hpp"
#include "platform/YamlNode.hpp"

namespace ebook {

// A YAML stream read with libyaml's event parser into a compact tree. Aliases are refused, and the
// limits bound depth and node count, so a hostile file cannot blow up time or memory.
class YamlDocument {
 public:
  // Nodes counted across the files of one book, which are parsed side by side.
  struct Budget {
    std::atomic<std::size_t> nodes{0};
  };

  // Fast: the plain shape that books are written in is read without libyaml, to the same tree.
  enum class Reader { Fast, Libyaml };

  // Parses `text`; problems go to `errors` as `fileName:line:column: message`. Documents read
  // completely before a syntax error are kept.
  static YamlDocument parse(std::string_view text, const std::string& fileName, const LoadLimits& limits,
                            std::vector<std::string>& errors, Budget* book = nullptr, Reader reader = Reader::Fast);
  // parse() into this document, in place of what it held: one document read again for file after
  // file keeps its buffers, and so touches no fresh memory.
  void reparse(std::string_view text, const std::string& fileName, const LoadLimits& limits,
               std::vector<std::string>& errors, Budget* book = nullptr, Reader reader = Reader::Fast);

  std::span<const std::uint32_t> roots() const { return roots_; }
  const YamlNode& node(std::uint32_t index) const { return nodes_[index]; }
  const YamlNode& child(const YamlNode& parent, std::uint32_t i) const { return nodes_[kids_[parent.begin + i]]; }
  std::string_view text(const YamlNode& scalar) const { return {text_.data() + scalar.begin, scalar.count}; }
  bool isNull(const YamlNode& n) const;
  // The same documents, nodes, places, styles and texts.
  bool sameTrees(const YamlDocument& other) const;
  // The line of the syntax or limit error that ended the parse early; 0 when it read to the end.
  int stoppedAtLine() const { return stoppedAtLine_; }

 private:
  class Builder;
  friend class YamlFastReader;
  // The book's count of nodes is taken in batches, so that files parsed side by side seldom touch it.
  static constexpr std::size_t kBatch = 4096;
  static bool takeFromBudget(Budget* book, std::size_t nodes, const LoadLimits& limits);
  bool sameTree(const YamlNode& mine, const YamlDocument& other, const YamlNode& theirs) const;
  void clear();

  std::vector<YamlNode> nodes_;
  std::vector<std::uint32_t> kids_;
  std::vector<std::uint32_t> roots_;
  std::string text_;  // the text of every scalar, back to back
  int stoppedAtLine_ = 0;
};

}  // namespace ebook
