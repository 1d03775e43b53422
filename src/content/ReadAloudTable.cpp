/*
 * Turns two tables into registry bindings, so that an authored class name yields a read-aloud clip
 * with fixed parameters. bindReadAloud registers a factory for each row and builds no clip itself;
 * the factory works with the stage and class it is handed when called, and takes the parameters
 * from its row. The span functions give out the same arrays, so what a caller sees there is what
 * the factories use.
 */
#include "content/Tables.hpp"
#include "readaloud/WorkbookPanel.hpp"
#include "readaloud/WordReader.hpp"

namespace ebook {
namespace {

// The 54 panels: unit folder, read buttons, paragraph buttons, path numbers and, for the eleven with a
// workbook button, the navigator frame it shows.
constexpr PanelRow kPanels[] = {
    {"Symbol54copy37_UU_14", {"un1", 8, 0, PathNumbers::PageIndex, 0}},
    {"Symbol54copy38_24", {"un1", 3, 1, PathNumbers::PageIndex, 0}},
    {"Symbol53_31", {"un1", 10, 1, PathNumbers::PageParentIndex, 0}},
    {"Symbol53_65", {"un1", 6, 0, PathNumbers::PageParentIndex, 0}},
    {"unit1_sb401_81", {"un1", 6, 1, PathNumbers::PageParentIndex, 0}},
    {"Symbol53_Unit1_A_118", {"un1", 17, 6, PathNumbers::PageParentIndex, 7}},
    {"Symbol53copy9_150", {"un1", 15, 2, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy11_180", {"un1", 5, 2, PathNumbers::PageParentIndex, 0}},
    {"Symbol54cop_un2_14", {"un2", 14, 0, PathNumbers::PageIndex, 0}},
    {"Symbol53copy_30", {"un2", 4, 1, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy_un2_61", {"un2", 10, 3, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy2_73", {"un2", 2, 3, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy2_79", {"un2", 20, 2, PathNumbers::PageParentIndex, 13}},
    {"Symbol53copy3_123", {"un2", 6, 6, PathNumbers::PageParentIndex, 14}},
    {"unit2sb_100_149", {"un2", 2, 4, PathNumbers::PageIndex, 0}},
    {"Symbol53copy6_160", {"un2", 3, 3, PathNumbers::PageIndex, 0}},
    {"Symbol53copy7_179", {"un2", 4, 4, PathNumbers::PageIndex, 0}},
    {"Symbol53copy8_187", {"un2", 12, 4, PathNumbers::PageIndex, 15}},
    {"Symbol53copy10_211", {"un2", 13, 7, PathNumbers::PageParentIndex, 16}},
    {"Symbol53copy11_240", {"un2", 4, 2, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy12_253", {"un2", 4, 4, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy13_265", {"un2", 2, 2, PathNumbers::PageParentIndex, 0}},
    {"Symbol54copy_269", {"un2", 1, 2, PathNumbers::PageIndex, 0}},
    {"Symbol53copy5_274", {"un2", 7, 3, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy7_290", {"un2", 5, 1, PathNumbers::PageParentIndex, 17}},
    {"Symbol54copy2_310", {"un2", 2, 3, PathNumbers::PageIndex, 0}},
    {"Symbol54copy37_u3_14", {"un3", 10, 0, PathNumbers::PageIndex, 0}},
    {"Symbol54copy_26", {"un3", 2, 1, PathNumbers::PageIndex, 0}},
    {"Symbol53copy5_43", {"un3", 4, 2, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy7_55", {"un3", 3, 0, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy_60", {"un3", 2, 2, PathNumbers::PageParentIndex, 8}},
    {"Symbol53copy_65", {"un3", 4, 3, PathNumbers::PageParentIndex, 0}},
    {"Symbol53_uni3_93", {"un3", 2, 3, PathNumbers::PageParentIndex, 9}},
    {"Symbol53copy3_uni3_96", {"un3", 4, 1, PathNumbers::PageParentIndex, 0}},
    {"Symbol54copy_104", {"un3", 2, 2, PathNumbers::PageIndex, 0}},
    {"Symbol53copy9_108", {"un3", 8, 2, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy3_136", {"un3", 6, 2, PathNumbers::PageParentIndex, 10}},
    {"Symbol53copy4_186", {"un3", 2, 0, PathNumbers::PageParentIndex, 0}},
    {"Symbol54copy37_unit4_14", {"un4", 10, 0, PathNumbers::PageIndex, 0}},
    {"Symbol53copy4_27", {"un4", 3, 2, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy5_36", {"un4", 6, 3, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy4_53", {"un4", 3, 1, PathNumbers::PageIndex, 0}},
    {"Symbol53copy7_77", {"un4", 7, 2, PathNumbers::PageIndex, 0}},
    {"Symbol53copy17_100", {"un4", 6, 1, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy18_107", {"un4", 2, 2, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy7_117", {"un4", 4, 1, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy12_133", {"un4", 1, 1, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy13_140", {"un4", 2, 3, PathNumbers::PageParentIndex, 13}},
    {"Symbol53copy14_145", {"un4", 4, 6, PathNumbers::PageParentIndex, 0}},
    {"Symbol54copy_un9_158", {"un4", 7, 3, PathNumbers::PageIndex, 0}},
    {"Symbol53copy_185", {"un4", 9, 3, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy_195", {"un4", 2, 1, PathNumbers::PageParentIndex, 0}},
    {"Symbol53copy9_206", {"un4", 1, 2, PathNumbers::PageIndex, 0}},
    {"Symbol53copy3_213", {"un4", 3, 3, PathNumbers::PageIndex, 13}},
};

// The two readers differ in every parameter, the event included: the first row passes 1, Press and
// "word", the second 3, Click and "worde". A change to one row therefore says nothing about the
// other.
constexpr WordReaderRow kReaders[] = {
    {"Symbol1_unit4_1_2", {1, Event::Press, "word"}},
    {"Symbol4copy6copy19_unit1_1_23", {3, Event::Click, "worde"}},
};

}  // namespace

// A view of the static array, with its length taken from the array type: a row added to the table
// appears here without a count to update, and the view stays valid for the whole run.
std::span<const PanelRow> panelRows() { return kPanels; }
std::span<const WordReaderRow> wordReaderRows() { return kReaders; }

// Names are bound in full, suffix included, so Symbol53copy7_55 and Symbol53copy7_77 are separate
// entries, one passing un3 and the other un4.
void bindReadAloud(ClipRegistry& registry) {
  // The loop variable refers to the array element, so capturing it by reference leaves each
  // factory with the row itself. Looping by value would leave the factories with a reference to a
  // copy that is gone after its turn.
  for (const auto& row : kPanels) {
    // Zero means no workbook button, so the target picks the class: Symbol53_Unit1_A_118 has 7 and
    // gets a WorkbookPanel, Symbol53_31 has 0 and gets a plain ReadAloudPanel. Both take the same
    // parameters. Targets need not be unique: two un4 rows have 13.
    if (row.params.workbookTarget > 0)
      registry.bind(row.className, [&row](Stage& s, const ClipClass& c) { return std::make_shared<WorkbookPanel>(s, c, row.params); });
    else
      registry.bind(row.className, [&row](Stage& s, const ClipClass& c) { return std::make_shared<ReadAloudPanel>(s, c, row.params); });
  }
  for (const auto& row : kReaders)
    registry.bind(row.className, [&row](Stage& s, const ClipClass& c) { return std::make_shared<WordReader>(s, c, row.params); });
}

}  // namespace ebook
