/*
 * Clicks the sound buttons of the sample book's panels and compares the file played with the path
 * worked out from the panel's table row. For each unit it shows a page, collects the panels in the
 * tree, steps through the frames of the clip around each panel and clicks its buttons. Two sets
 * gathered on the way show that no two buttons share a file and that no panel of the unit was left
 * out.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/TestBook.hpp"
#include "platform/Clip.hpp"
#include "support/SoundNames.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

struct PanelSpot {
  const PanelRow* row;
  Node* panel;
};

// Gives null for a class that is not in the table, which is how `collectPanels` tells panels from
// other nodes. The result points into the table itself.
const PanelRow* rowOf(const std::string& cls) {
  for (const auto& row : test::samplePanelRows())
    if (cls == row.className) return &row;
  return nullptr;
}

void collectPanels(Node& n, std::vector<PanelSpot>& out) {
  if (const PanelRow* row = rowOf(n.className())) out.push_back({row, &n});
  for (auto& c : n.children()) collectPanels(*c, out);
}

// The numbers are joined without a separator. For folder un1, stem `read`, page 3, parent frame 2
// and button 0, the name is read320.mp3 with PageParentIndex and read30.mp3 otherwise.
std::string expectedPath(const PanelRow& row, const char* stem, int page, int parentFrame, unsigned n) {
  std::string path = std::string("AllUn/") + row.params.unitFolder + "/sounds/" + stem + std::to_string(page);
  if (row.params.numbers == PathNumbers::PageParentIndex) path += std::to_string(parentFrame);
  return path + std::to_string(n) + ".mp3";
}

// Opens each unit's navigator alone, visits every page (and every inner page of a clip with pages of
// its own), and clicks every read and paragraph button where a pupil would: the click must reach the
// button and play the file its row names.
struct SampleBookPanels : ::testing::TestWithParam<NavigatorRow> {};

TEST_P(SampleBookPanels, EveryButtonPlaysTheFileItsRowNames) {
  Book book = test::sampleBook();
  book.info.rootClass = GetParam().className;
  ScriptedSession s(book, test::registry());
  Clip& nav = s.start();
  const std::string folder = "un" + std::to_string(GetParam().params.unit);
  std::set<std::string> paths, classes;
  for (int page = 1; page <= nav.totalFrames(); ++page) {
    nav.showFrame(page);
    std::vector<PanelSpot> spots;
    collectPanels(nav, spots);
    for (const PanelSpot& spot : spots) {
      Clip* parent = spot.panel->parent()->asClip();
      ASSERT_NE(parent, nullptr);
      // The path can hold the page and one frame inside it, so the panel's parent has to stand
      // directly on the page.
      ASSERT_EQ(parent->parent(), &nav) << spot.row->className << " must stand in a clip placed on the page";
      EXPECT_EQ(spot.row->params.unitFolder, folder) << spot.row->className << " is in the wrong unit";
      classes.insert(spot.row->className);
      for (int inner = 1; inner <= parent->totalFrames(); ++inner) {
        parent->showFrame(inner);
        if (spot.panel->parent() != parent) break;  // the panel is not on this inner page
        const std::pair<const char*, unsigned> kinds[] = {{"read", spot.row->params.voicesNum}, {"par", spot.row->params.parNum}};
        for (auto [stem, count] : kinds) {
          for (unsigned k = 0; k < count; ++k) {
            Node* button = spot.panel->child(stem + std::to_string(k));
            ASSERT_NE(button, nullptr) << spot.row->className << " has no " << stem << k;
            s.sound().take();
            s.click(*button);
            const auto played = s.sound().playedPaths();
            const std::string want = expectedPath(*spot.row, stem, page, inner, k);
            // Only the last sound played is compared. The test for an empty list comes first
            // because `back()` needs an element.
            EXPECT_EQ(played.empty() ? "(nothing)" : played.back(), want)
                << spot.row->className << "/" << stem << k << " on page " << page << " frame " << inner;
            EXPECT_TRUE(paths.insert(want).second) << want << " is joined by two buttons";
          }
        }
      }
      parent->showFrame(1);
    }
  }
  // Counts the unit's rows in the table; a panel found on no page would otherwise go unnoticed,
  // since the loops click only what they find.
  std::size_t inUnit = 0;
  for (const auto& row : test::samplePanelRows()) inUnit += row.params.unitFolder == folder;
  EXPECT_EQ(classes.size(), inUnit) << "every panel of the unit stands on one of its pages";
}

INSTANTIATE_TEST_SUITE_P(FourUnits, SampleBookPanels, ::testing::ValuesIn(test::sampleNavigatorRows().begin(), test::sampleNavigatorRows().end()),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace
}  // namespace ebook
