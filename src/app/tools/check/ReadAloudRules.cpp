/*
 * Checks that panels and word readers have, on frame 1, the numbered children their row parameters
 * count, and that a panel's workbook button leads into the workbook section of its unit. The
 * unit's navigator is found from the panel's folder name, and the target page is then judged by
 * that navigator's frames and labels.
 */
#include "app/tools/check/ReadAloudRules.hpp"

#include "names/NumberedName.hpp"

namespace ebook::check {
namespace {

void checkWorkbookTarget(ClassChecker& c, const ClipClass& panel, const PanelParams& params, const std::string& role) {
  const auto row = navigatorOfFolder(c.library(), params.unitFolder);
  const ClipClass* nav = row ? c.find(row->className) : nullptr;
  // Without a navigator there is no page to judge, so nothing is reported about the target here.
  if (!nav) return;
  const std::string target = "page " + std::to_string(params.workbookTarget) + " of " + nav->name;
  if (params.workbookTarget > nav->frames) {
    c.report(panel.pos, "the workbook button of " + role + " shows " + target + ", which has only " +
                            std::to_string(nav->frames) + " pages");
    // A page past the last frame cannot be in a section, so page 9 of 8 gets this one report and
    // not a second about its label.
    return;
  }
  const std::string label = nav->labelInEffect(params.workbookTarget);
  // An empty label is reported too, as section "none".
  if (label != "fr1")
    c.report(panel.pos, "the workbook button of " + role + " shows " + target + ", which is in section " +
                            (label.empty() ? std::string("none") : label) + ", not in the workbook section fr1");
}

void checkPanel(ClassChecker& c, const PanelRow& row) {
  const PanelParams& params = row.params;
  const ClipClass* panel = c.need(row.className, std::string("a read-aloud panel of ") + params.unitFolder);
  if (!panel) return;
  const std::string role = "panel " + panel->name;
  // Numbering starts at 0, so a voicesNum of 2 asks for read0 and read1.
  for (unsigned k = 0; k < params.voicesNum; ++k) c.child(*panel, role, numbered("read", k), Want::Button, FrameRange::only(1));
  for (unsigned k = 0; k < params.parNum; ++k) {
    c.child(*panel, role, numbered("par", k), Want::Button, FrameRange::only(1));
    c.child(*panel, role, numbered("box", k), Want::Element, FrameRange::only(1));
  }
  // A target of 0 stands for a panel without a workbook button, so neither the button nor a page
  // is asked for.
  if (params.workbookTarget > 0) {
    c.child(*panel, role, "Wb_Btn", Want::Element, FrameRange::only(1));
    checkWorkbookTarget(c, *panel, params, role);
  }
}

void checkWordReader(ClassChecker& c, const WordReaderRow& row) {
  const ClipClass* reader = c.need(row.className, "a word reader");
  if (!reader) return;
  const std::string role = "word reader " + reader->name;
  for (unsigned k = 0; k < row.params.voicesNum; ++k)
    c.child(*reader, role, numbered("read", k), Want::Button, FrameRange::only(1));
}

}  // namespace

std::optional<NavigatorRow> navigatorOfFolder(const ClipLibrary& library, std::string_view unitFolder) {
  if (!unitFolder.starts_with("un")) return std::nullopt;
  const unsigned unit = indexAfter(unitFolder, 2);
  for (NavigatorRow& row : navigatorRows(library))
    if (row.params.unit == unit) return std::move(row);
  return std::nullopt;
}

void checkReadAloud(ClassChecker& checker) {
  for (const PanelRow& row : panelRows(checker.library())) checkPanel(checker, row);
  for (const WordReaderRow& row : wordReaderRows(checker.library())) checkWordReader(checker, row);
}

}  // namespace ebook::check
