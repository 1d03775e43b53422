#include "app/tools/check/ShellRules.hpp"

#include "content/Tables.hpp"
#include "names/NumberedName.hpp"
#include "platform/Clip.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook::check {
namespace {

constexpr int kProbeFrames = 10000;
const std::string kRoot = "RootScreen";
const std::string kIntro = "IntroClip";
const std::string kUnitsArea = "UnitsArea";
const std::string kMenu = "UnitMenu";
const std::string kHost = "Book_data0";

void checkRoot(ClassChecker& c, const std::string& rootClass) {
  if (rootClass != kRoot) c.report(c.bookPos(), "the book starts from '" + rootClass + "'; the shell's root is " + kRoot);
  const ClipClass* root = c.need(kRoot, "the root screen");
  if (!root) return;
  const std::string role = "root screen " + kRoot;
  c.framesAtLeast(*root, role, 2, "frame 1 the start frame, frame 2 the units frame");
  c.child(*root, role, "exit_btn", Want::Element, {1, 2});
  c.instance(*root, role, kIntro, FrameRange::only(1));
  c.instance(*root, role, kUnitsArea, FrameRange::only(2));
}

void checkIntro(ClassChecker& c, const ClipRegistry& registry) {
  const ClipClass* intro = c.need(kIntro, "the intro");
  if (!intro) return;
  const std::string role = "intro " + kIntro;
  if (!intro->autoplay) {
    auto at = intro->keyPos.find("autoplay");
    c.report(at == intro->keyPos.end() ? intro->pos : at->second, role + " must play on its own (autoplay: true)");
  }
  const int stopFrame = introStopFrame(registry);
  if (stopFrame <= 0) return;
  const std::string why = "the logic stops it on frame " + std::to_string(stopFrame) + " and wires play_btn there";
  c.framesAtLeast(*intro, role, stopFrame, why);
  if (intro->frames >= stopFrame) c.child(*intro, role, "play_btn", Want::Element, FrameRange::only(stopFrame));
}

void checkExitDialog(ClassChecker& c) {
  const ClipClass* dialog = c.need("Exit_mov", "the exit dialog");
  if (!dialog) return;
  for (const char* name : {"yes_mc", "no_mc"}) c.child(*dialog, "exit dialog Exit_mov", name, Want::Element, FrameRange::only(1));
}

void checkUnitsArea(ClassChecker& c) {
  const ClipClass* area = c.need(kUnitsArea, "the units area");
  if (!area) return;
  const std::string role = "units area " + kUnitsArea;
  c.framesAtLeast(*area, role, 2, "frame 1 the units menu, frame 2 the unit book host");
  // The host reads the chosen unit from the menu, so the menu stays on frame 2.
  c.childOfClass(*area, role, "index", kMenu, {1, 2});
  c.child(*area, role, "exitBtn", Want::Element, FrameRange::only(1));
  c.instance(*area, role, kHost, FrameRange::only(2));
}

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

void checkMenu(ClassChecker& c) {
  const ClipClass* menu = c.need(kMenu, "the units menu");
  if (!menu) return;
  const std::string role = "units menu " + kMenu;
  for (unsigned k = 0; k < navigatorRows().size(); ++k) {
    const std::string name = numbered("btn", k);
    c.child(*menu, role, name, Want::Button, FrameRange::only(1));
    checkUnitButton(c, *menu, name);
  }
  c.child(*menu, role, "home_btn", Want::Button, FrameRange::only(1));
}

void checkHost(ClassChecker& c) {
  const ClipClass* host = c.need(kHost, "the unit book host");
  if (host) c.child(*host, "unit book host " + kHost, "home_btn", Want::Button, FrameRange::only(1));
}

}  // namespace

int introStopFrame(const ClipRegistry& registry) {
  Book probe;
  probe.info.rootClass = kIntro;
  ClipClass blank;
  blank.name = kIntro;
  blank.frames = kProbeFrames;
  blank.autoplay = true;
  probe.library.add(std::move(blank));
  ScriptedSession session(probe, registry);
  Clip& intro = session.start();
  for (int i = 0; i < kProbeFrames && intro.playing(); ++i) session.advance(1000.0 / probe.info.fps);
  return intro.playing() ? 0 : intro.currentFrame();
}

void checkShell(ClassChecker& checker, const ClipRegistry& registry) {
  checkRoot(checker, checker.book().info.rootClass);
  checkIntro(checker, registry);
  checkExitDialog(checker);
  checkUnitsArea(checker);
  checkMenu(checker);
  checkHost(checker);
}

}  // namespace ebook::check
