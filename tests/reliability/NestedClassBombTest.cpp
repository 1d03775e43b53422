#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/Clip.hpp"
#include "platform/RecordingSound.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

// Nine classes of two kilobytes, each holding ten of the next: 10^8 nodes at start-up. The book loaded
// fine and the e-book then allocated until the system ran out of memory.
std::string nestedTens(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) {
    text += "class: L" + std::to_string(i) + "\nlayers:\n  - items:\n";
    for (int k = 0; k < 10; ++k)
      text += i + 1 < levels ? "      - {clip: L" + std::to_string(i + 1) + "}\n" : "      - {rect: {w: 1, h: 1}}\n";
    text += "---\n";
  }
  return text;
}

TEST(NestedClassBomb, StartUpStopsBuildingAtTheNodeLimit) {
  Book book;
  book.info.rootClass = "L0";
  std::vector<std::string> errors;
  parseClips(nestedTens(9), "clips/bomb.yaml", book.library, errors);
  checkReferences(book.library, errors);
  ASSERT_TRUE(errors.empty());
  const ClipRegistry registry = makeRegistry();
  RecordingSound sound([] { return 0.0; });
  Stage stage(book, registry, sound);
  stage.start();
  EXPECT_LE(stage.nodeCount(), Stage::kMaxNodes + 100);
  EXPECT_GT(stage.nodeCount(), Stage::kMaxNodes / 2);  // it built what it could, then stopped
  stage.advance(1000);
}

TEST(NestedClassBomb, AnOrdinaryTreeIsBuiltWhole) {
  Book book;
  book.info.rootClass = "L0";
  std::vector<std::string> errors;
  parseClips(nestedTens(4), "clips/tree.yaml", book.library, errors);
  const ClipRegistry registry = makeRegistry();
  RecordingSound sound([] { return 0.0; });
  Stage stage(book, registry, sound);
  stage.start();
  // 1 + 10 + 100 + 1000 clips, the last level with ten rectangles each, and the stage's own node.
  EXPECT_EQ(stage.nodeCount(), 1u + 1 + 10 + 100 + 1000 + 10000);
}

}  // namespace
}  // namespace ebook
