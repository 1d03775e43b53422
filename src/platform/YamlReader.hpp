#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ClipClass.hpp"
#include "platform/YamlDocument.hpp"

namespace ebook {

// The entries of one mapping, sorted into the slots of a fixed list of key names.
template <std::size_t N>
struct YamlFields {
  std::array<const YamlNode*, N> keys{};
  std::array<const YamlNode*, N> values{};
};

// Typed reads of the nodes of one file. Every mismatch becomes an error at the node that is wrong, and
// the read returns false so that the caller keeps its default and carries on.
class YamlReader {
 public:
  YamlReader(const YamlDocument& doc, const std::string& fileName) : doc_(doc), file_(fileName) {}
  // The book's theme colours, which colours written "@name" refer to.
  void useTheme(const std::vector<ThemeColor>& theme) { theme_ = &theme; }
  const std::vector<ThemeColor>& theme() const { return *theme_; }

  const YamlDocument& doc() const { return doc_; }
  const std::string& fileName() const { return file_.str(); }
  SourcePos pos(const YamlNode& n) const { return {file_, n.line, n.column}; }
  void error(const YamlNode& at, const std::string& message);
  // Appends the errors as `file:line:column: message` lines in the order they stand in the file, which is
  // not the order they were found in (unknown keys are found before the values around them).
  void moveErrorsTo(std::vector<std::string>& out);
  // Keeps at most `count` problems (the first found) and only counts the rest.
  void keepAtMost(std::size_t count) { keep_ = count; }
  std::size_t unkept() const { return unkept_; }

  // Sorts the entries of mapping `map` by key: keys[i] and values[i] are set for names[i], and stay null
  // for absent keys. Unknown and repeated keys are errors. False when `map` is not a mapping.
  bool fields(const YamlNode& map, std::string_view what, std::span<const std::string_view> names,
              std::span<const YamlNode*> keys, std::span<const YamlNode*> values);
  template <std::size_t N>
  bool fields(const YamlNode& map, std::string_view what, const std::array<std::string_view, N>& names,
              YamlFields<N>& out) {
    return fields(map, what, names, out.keys, out.values);
  }

  bool isMapping(const YamlNode& n, std::string_view key);
  bool isSequence(const YamlNode& n, std::string_view key);
  bool number(const YamlNode& n, std::string_view key, double& out);
  bool integer(const YamlNode& n, std::string_view key, int& out);
  bool boolean(const YamlNode& n, std::string_view key, bool& out);
  bool string(const YamlNode& n, std::string_view key, std::string& out);
  // "#rgb", "#rrggbb", "#rrggbbaa", or "@name" for a theme colour.
  bool color(const YamlNode& n, std::string_view key, std::optional<Color>& out);
  // A list of two numbers; `shape` words what was expected in the error.
  bool pair(const YamlNode& n, std::string_view key, double& first, double& second, std::string_view shape = "[x, y]");

  // Like number(), but also refuses values below `least`; `what` words the bound ("not be negative").
  bool numberAtLeast(const YamlNode& n, std::string_view key, double least, std::string_view what, double& out);

 private:
  void typeError(const YamlNode& n, std::string_view key, std::string_view expected);
  bool themeColor(const YamlNode& n, const std::string& name, std::optional<Color>& out);
  std::string slipHint(const YamlNode& n) const;

  struct Problem {
    int line;
    int column;
    std::string message;
  };

  const YamlDocument& doc_;
  const FileName file_;  // shared by every place read from the file
  const std::vector<ThemeColor>* theme_ = &kNoTheme;
  std::vector<Problem> problems_;
  static inline const std::vector<ThemeColor> kNoTheme;
  std::size_t keep_ = SIZE_MAX;
  std::size_t unkept_ = 0;
};

}  // namespace ebook
