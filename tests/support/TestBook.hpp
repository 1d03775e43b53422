#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BookRows.hpp"
#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "support/YamlBook.hpp"

namespace ebook::test {

inline const ClipRegistry& registry() {
  static const ClipRegistry r = makeRegistry();
  return r;
}

// The sample book of the repository.
inline const Book& sampleBook() {
  static const Book book = [] {
    LoadResult r = loadBook(EBOOK_SOURCE_DIR "/book", registry());
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    return r.book ? *r.book : Book{};
  }();
  return book;
}

// The `kind:` and `params:` lines the sample book gives the class `name`; empty for a plain clip.
inline std::string sampleKindLines(const std::string& name) {
  const ClipClass* cls = sampleBook().library.find(name);
  if (!cls || cls->kind.empty()) return {};
  const auto scalar = [](const auto& v) { return v.plain ? v.text : "\"" + v.text + "\""; };
  std::string out = "kind: " + cls->kind + "\n";
  if (cls->params.empty()) return out;
  out += "params:\n";
  for (const KindParam& p : cls->params) {
    std::string value = scalar(p.value);
    if (p.value.list) {
      value = "[";
      for (const ParamItem& item : p.value.items) value += (value.size() > 1 ? ", " : "") + scalar(item);
      value += "]";
    }
    out += "  " + p.name + ": " + value + "\n";
  }
  return out;
}

// Clips YAML whose classes named as in the sample book take the sample book's kinds and parameters
// (a class that gives its own kind keeps it).
inline std::string withSampleKinds(const std::string& yaml) {
  std::string out;
  std::size_t from = 0;
  while (from < yaml.size()) {
    std::size_t end = yaml.find('\n', from);
    end = end == std::string::npos ? yaml.size() : end + 1;
    const std::string line = yaml.substr(from, end - from);
    out += line;
    if (line.starts_with("class: ") && yaml.compare(end, 6, "kind: ") != 0) {
      std::string name = line.substr(7);
      while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
      if (line.back() != '\n') out += '\n';
      out += sampleKindLines(name);
    }
    from = end;
  }
  return out;
}

// A test's own small book whose classes named as in the sample book behave as there.
inline Book bookWithSampleKinds(const std::string& rootClass, const std::string& clipsYaml,
                                const ClipRegistry& kinds = registry()) {
  return bookFromYaml(rootClass, withSampleKinds(clipsYaml), kinds);
}

// The sample book's classes of the kinds the tests walk, with their parameters as the book gives them.
inline const std::vector<NavigatorRow>& sampleNavigatorRows() {
  static const auto rows = navigatorRows(sampleBook().library);
  return rows;
}
inline const std::vector<PanelRow>& samplePanelRows() {
  static const auto rows = panelRows(sampleBook().library);
  return rows;
}
inline const std::vector<WordReaderRow>& sampleWordReaderRows() {
  static const auto rows = wordReaderRows(sampleBook().library);
  return rows;
}
inline const std::vector<TimedRow>& sampleTimedRows() {
  static const auto rows = timedReturnRows(sampleBook().library);
  return rows;
}

}  // namespace ebook::test
