/*
 * Compares the book's page clips with what the content rows and the bound kinds ask of them.
 * checkPages takes the unit navigators, then the sub-page navigators, then the timed return clips.
 * Each class is looked up through the ClassChecker, and a class that is not found gets no further
 * checks. The role text built for a clip is what its later messages call it.
 */
#include "app/tools/check/PageRules.hpp"

#include "content/BookRows.hpp"
#include "names/MediaPaths.hpp"
#include "names/NumberedName.hpp"

namespace ebook::check {
namespace {

constexpr unsigned kSections = 3;

// Points a report at the key concerned, or at the class as a whole when no position is recorded
// for that key.
SourcePos keyOr(const ClipClass& cls, const std::string& key) {
  auto it = cls.keyPos.find(key);
  return it == cls.keyPos.end() ? cls.pos : it->second;
}

void checkSections(ClassChecker& c, const ClipClass& nav, const std::string& role) {
  const SourcePos at = keyOr(nav, "labels");
  for (unsigned k = 0; k < kSections; ++k) {
    const std::string label = numbered("fr", k);
    if (!nav.frameOfLabel(label)) c.report(at, role + " has no label " + label + " (the first page of section " + std::to_string(k) + ")");
  }
  // Only a label that exists is judged here, since a missing one was reported by the loop above.
  if (auto first = nav.frameOfLabel("fr0"); first && *first != 1)
    c.report(at, role + " has fr0 on frame " + std::to_string(*first) + "; page 1 starts section 0, so fr0 belongs on frame 1");
  // Sharing a frame is reported too, as when fr1 and fr2 are both on frame 6.
  if (auto one = nav.frameOfLabel("fr1"), two = nav.frameOfLabel("fr2"); one && two && *one >= *two)
    c.report(at, role + " has fr1 on frame " + std::to_string(*one) + ", not before fr2 on frame " + std::to_string(*two));
  for (const auto& [frame, label] : nav.labels) {
    // With three sections the digit must be below '3': fr2 passes, while fr3 and fr10 are
    // reported.
    const bool section = label.size() == 3 && label.starts_with("fr") && label[2] >= '0' && label[2] < char('0' + kSections);
    if (!section)
      c.report(at, role + " has label '" + label + "' on frame " + std::to_string(frame) +
                       "; the section tabs read only fr0, fr1 and fr2");
  }
}

void checkNarration(ClassChecker& c, const ClipClass& nav, const NavigatorRow& row, const std::string& role) {
  const SourcePos at = keyOr(nav, "narration");
  // Stays 0 when no page is narrated, so the frame rule below then asks for nothing. With a
  // threshold of 5, pages 1 to 4 are tried; if 2 and 3 are narrated, the navigator needs at least
  // 3 frames.
  int lastNarrated = 0;
  for (int page = 1; page < row.params.threshold; ++page)
    if (row.params.narrated(page)) lastNarrated = page;
  c.framesAtLeast(nav, role, lastNarrated, "the logic narrates pages up to " + std::to_string(lastNarrated));
  // Runs over the frames the clip has, not up to the threshold, so a text on a later page is
  // looked at as well.
  for (int page = 1; page <= nav.frames; ++page) {
    auto text = nav.narration.find(page);
    // An entry with an empty text counts as no text.
    const bool hasText = text != nav.narration.end() && !text->second.empty();
    const std::string file = media::pageNarration(row.params.unit, unsigned(page));
    if (row.params.narrated(page) && !hasText)
      c.report(at, "page " + std::to_string(page) + " of " + role + " is narrated (" + file + ") but has no narration text");
    if (!row.params.narrated(page) && hasText)
      c.report(at, "page " + std::to_string(page) + " of " + role + " has a narration text, but the logic never narrates it");
  }
}

void checkNavigator(ClassChecker& c, const NavigatorRow& row) {
  const ClipClass* nav = c.need(row.className, "the page navigator of unit " + std::to_string(row.params.unit));
  if (!nav) return;
  const std::string role = "navigator " + nav->name;
  for (const char* name : {"next_mc", "back_mc"}) c.child(*nav, role, name, Want::Element, FrameRange::every());
  for (unsigned k = 0; k < kSections; ++k) c.child(*nav, role, numbered("btn", k), Want::Button, FrameRange::every());
  checkSections(c, *nav, role);
  checkNarration(c, *nav, row, role);
}

void checkSubPages(ClassChecker& c, const std::string& className) {
  const ClipClass* sub = c.need(className, "a sub-page navigator");
  if (!sub) return;
  const std::string role = "sub-page navigator " + className;
  c.framesAtLeast(*sub, role, 2, "its frames are its inner pages");
  for (const char* name : {"next_mc", "back_mc"}) c.child(*sub, role, name, Want::Element, FrameRange::every());
}

}  // namespace

void checkPages(ClassChecker& checker, const BoundKinds& kinds) {
  for (const NavigatorRow& row : navigatorRows(checker.library())) checkNavigator(checker, row);
  for (const std::string& name : kinds.classesOf(Kind::SubPages)) checkSubPages(checker, name);
  for (const TimedRow& row : timedReturnRows(checker.library())) {
    const ClipClass* timed = checker.need(row.className, "a timed return clip");
    if (timed) checker.framesAtLeast(*timed, std::string("timed return clip ") + row.className, 2, "frame 2 starts its timed look");
  }
}

}  // namespace ebook::check
