/*
 * Checks the clips that stand around the book's pages, from the root screen down to the host of a
 * unit. Classes are found by kind, not by a fixed class name, and each check hands its findings to
 * the shared ClassChecker. A check that cannot get its class returns at once, so it adds no
 * reports about children and frames of something that is not there. The intro's stop frame is read
 * from the library and is offered to other code as well.
 */
#include "app/tools/check/ShellRules.hpp"

#include "content/BookRows.hpp"
#include "names/NumberedName.hpp"
#include "platform/Clip.hpp"
#include "shell/IntroClip.hpp"

namespace ebook::check {
namespace {

// The shell's classes, found by their kinds.
struct Shell {
  explicit Shell(const ClipLibrary& library)
      : root(classOfKind(library, kinds::kRootScreen)),
        intro(classOfKind(library, kinds::kIntro)),
        dialog(classOfKind(library, kinds::kExitDialog)),
        area(classOfKind(library, kinds::kUnitsArea)),
        menu(classOfKind(library, kinds::kUnitMenu)),
        host(classOfKind(library, kinds::kUnitHost)) {}
  std::string root, intro, dialog, area, menu, host;
};

// An empty name means the lookup by kind found no class. That is reported at the book's own
// position, because there is no class to point at. A null result tells the caller to drop its
// remaining checks.
const ClipClass* needKind(ClassChecker& c, const std::string& name, std::string_view kind, std::string_view role) {
  if (name.empty()) {
    c.report(c.bookPos(), "the book has no " + std::string(role) + " (a class of kind " + std::string(kind) + ")");
    return nullptr;
  }
  return c.need(name, role);
}

void checkRoot(ClassChecker& c, const Shell& s, const std::string& rootClass) {
  const ClipClass* root = needKind(c, s.root, kinds::kRootScreen, "root screen");
  if (!root) return;
  // The book names its start class apart from the kinds, so the two can disagree. The checks below
  // go on with the class of the root kind either way.
  if (rootClass != s.root) c.report(c.bookPos(), "the book starts from '" + rootClass + "'; the shell's root is " + s.root);
  const std::string role = "root screen " + s.root;
  c.framesAtLeast(*root, role, 2, "frame 1 the start frame, frame 2 the units frame");
  c.child(*root, role, "exit_btn", Want::Element, {1, 2});
  c.instance(*root, role, s.intro, FrameRange::only(1));
  c.instance(*root, role, s.area, FrameRange::only(2));
}

void checkIntro(ClassChecker& c, const Shell& s) {
  const ClipClass* intro = needKind(c, s.intro, kinds::kIntro, "intro");
  if (!intro) return;
  const std::string role = "intro " + s.intro;
  if (!intro->autoplay) {
    // keyPos has an entry only for a key that is written in the class, so a missing `autoplay` is
    // reported at the class itself.
    auto at = intro->keyPos.find("autoplay");
    c.report(at == intro->keyPos.end() ? intro->pos : at->second, role + " must play on its own (autoplay: true)");
  }
  const int stopFrame = introStopFrame(c.library());
  if (stopFrame <= 0) return;
  const std::string why = "the logic stops it on frame " + std::to_string(stopFrame) + " and wires play_btn there";
  c.framesAtLeast(*intro, role, stopFrame, why);
  // With a stop on frame 12 and an intro of 10 frames, only the length is checked: no child could
  // stand on frame 12, and asking for it would repeat the same complaint.
  if (intro->frames >= stopFrame) c.child(*intro, role, "play_btn", Want::Element, FrameRange::only(stopFrame));
}

void checkExitDialog(ClassChecker& c, const Shell& s) {
  const ClipClass* dialog = needKind(c, s.dialog, kinds::kExitDialog, "exit dialog");
  if (!dialog) return;
  for (const char* name : {"yes_mc", "no_mc"}) c.child(*dialog, "exit dialog " + s.dialog, name, Want::Element, FrameRange::only(1));
}

void checkUnitsArea(ClassChecker& c, const Shell& s) {
  const ClipClass* area = needKind(c, s.area, kinds::kUnitsArea, "units area");
  if (!area) return;
  const std::string role = "units area " + s.area;
  c.framesAtLeast(*area, role, 2, "frame 1 the units menu, frame 2 the unit book host");
  // The host reads the chosen unit from the menu, so the menu stays on frame 2.
  c.childOfClass(*area, role, "index", s.menu, {1, 2});
  c.child(*area, role, "exitBtn", Want::Element, FrameRange::only(1));
  c.instance(*area, role, s.host, FrameRange::only(2));
}

// Looks through the menu's placements for the clip called `name` and asks its class for both texts
// on frame 1. A placement that holds no clip, or whose class is not found, is passed over. If the
// name is placed more than once, each placement is checked.
void checkUnitButton(ClassChecker& c, const ClipClass& menu, const std::string& name) {
  for (const Layer& layer : menu.layers)
    for (const Placement& p : layer.items) {
      auto* ref = std::get_if<ClipRef>(&p.content);
      const ClipClass* button = ref && p.name == name ? c.find(ref->className) : nullptr;
      if (!button) continue;
      const std::string role = "unit button " + button->name;
      for (const char* text : {"txt0", "txt1"}) c.child(*button, role, text, Want::Text, FrameRange::only(1));
    }
}

void checkMenu(ClassChecker& c, const Shell& s) {
  const ClipClass* menu = needKind(c, s.menu, kinds::kUnitMenu, "units menu");
  if (!menu) return;
  const std::string role = "units menu " + s.menu;
  // The menu needs one button per navigator row, counted from 0: three rows ask for the names
  // numbered 0, 1 and 2.
  for (unsigned k = 0; k < navigatorRows(c.library()).size(); ++k) {
    const std::string name = numbered("btn", k);
    c.child(*menu, role, name, Want::Button, FrameRange::only(1));
    checkUnitButton(c, *menu, name);
  }
  c.child(*menu, role, "home_btn", Want::Button, FrameRange::only(1));
}

void checkHost(ClassChecker& c, const Shell& s) {
  const ClipClass* host = needKind(c, s.host, kinds::kUnitHost, "unit book host");
  if (host) c.child(*host, "unit book host " + s.host, "home_btn", Want::Button, FrameRange::only(1));
}

}  // namespace

int introStopFrame(const ClipLibrary& library) {
  const ClipClass* intro = library.find(classOfKind(library, kinds::kIntro));
  if (!intro) return 0;
  // Reading through IntroClip's own readParams ties the checked frame to the value the clip itself
  // reads, including what it falls back to.
  ParamReader in(*intro);
  return IntroClip::readParams(in).playFrame;
}

void checkShell(ClassChecker& checker) {
  const Shell shell(checker.library());
  checkRoot(checker, shell, checker.book().info.rootClass);
  checkIntro(checker, shell);
  checkExitDialog(checker, shell);
  checkUnitsArea(checker, shell);
  checkMenu(checker, shell);
  checkHost(checker, shell);
}

}  // namespace ebook::check
