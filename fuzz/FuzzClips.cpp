// Bytes as a clips file. The loader gives error lines, each naming its place in the file, or a library;
// never a crash, a hang or an unbounded allocation. A library it gives is then built on a stage, one
// class after another as the root, played for a while and clicked at, which must hold as well. What
// the fast YAML reader takes, it reads as libyaml does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/RecordingSound.hpp"
#include "platform/Stage.hpp"
#include "platform/YamlDocument.hpp"
#include "platform/YamlFastReader.hpp"

namespace {

constexpr std::size_t kRootsTried = 4;

void play(const ebook::Book& book, const std::string& rootClass) {
  static const ebook::ClipRegistry registry = ebook::makeRegistry();
  ebook::Book one = book;
  one.info.rootClass = rootClass;
  double now = 0;
  ebook::RecordingSound sound([&] { return now; });
  ebook::Stage stage(one, registry, sound);
  stage.start();
  for (ebook::Point p : {ebook::Point{0, 0}, ebook::Point{640, 360}, ebook::Point{-5, 9}}) {
    stage.pointerMove(p);
    stage.pointerDown(p);
    stage.pointerUp(p);
  }
  stage.advance(500);
  now = stage.now();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto fast = ebook::YamlFastReader::read(text, {})) {
    std::vector<std::string> yamlErrors;
    const auto slow = ebook::YamlDocument::parse(text, "clips/fuzz.yaml", {}, yamlErrors, nullptr,
                                                 ebook::YamlDocument::Reader::Libyaml);
    if (!yamlErrors.empty() || !fast->sameTrees(slow)) __builtin_trap();
  }
  ebook::Book book;
  std::vector<std::string> errors;
  ebook::parseClips(text, "clips/fuzz.yaml", book.library, errors);
  ebook::checkReferences(book.library, errors);
  for (const std::string& e : errors)
    if (!e.starts_with("clips/fuzz.yaml:")) __builtin_trap();
  if (!errors.empty()) return 0;
  std::size_t tried = 0;
  for (const auto& [name, cls] : book.library.all()) {
    if (tried++ == kRootsTried) break;
    play(book, name);
  }
  return 0;
}
