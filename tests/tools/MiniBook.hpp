#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "content/BookContracts.hpp"
#include "names/KindNames.hpp"
#include "support/TestBook.hpp"

namespace ebook::test {

// One class of a mini book: its top-level lines and its items, one flow mapping each.
struct MiniClass {
  std::string name;
  int frames = 1;
  std::vector<std::string> head;
  std::vector<std::string> items;
};

// The smallest book that has every class the logic binds, each as the logic expects it, built from
// the logic's own rows; tests break one thing in it and look for the one problem that follows.
class MiniBook {
 public:
  static constexpr const char* kClips = "clips/book.yaml";

  static MiniBook complete() {
    MiniBook b;
    b.addParts();
    b.addShell();
    b.addUnits();
    b.addOtherBound();
    return b;
  }

  MiniClass& at(const std::string& name) {
    auto it = std::find_if(classes.begin(), classes.end(), [&](const MiniClass& c) { return c.name == name; });
    if (it == classes.end()) throw std::runtime_error("no class " + name);
    return *it;
  }
  void remove(const std::string& name) {
    std::erase_if(classes, [&](const MiniClass& c) { return c.name == name; });
  }
  // Items or head lines of `cls` that contain `needle`.
  void dropItem(const std::string& cls, const std::string& needle) {
    auto& items = at(cls).items;
    std::erase_if(items, [&](const std::string& i) { return i.find(needle) != std::string::npos; });
  }
  void replaceIn(const std::string& cls, const std::string& from, const std::string& to) {
    for (auto* lines : {&at(cls).items, &at(cls).head})
      for (auto& line : *lines)
        if (auto p = line.find(from); p != std::string::npos) line.replace(p, from.size(), to);
  }

  std::string clipsText() const {
    std::string out;
    for (const MiniClass& c : classes) {
      out += "---\nclass: " + c.name + "\n" + sampleKindLines(c.name) + "frames: " + std::to_string(c.frames) + "\n";
      for (const auto& h : c.head) out += h + "\n";
      out += "layers:\n  - items:\n";
      for (const auto& i : c.items) out += "      - " + i + "\n";
      if (c.items.empty()) out += "      - {rect: {x: 0, y: 0, w: 10, h: 10, fill: \"#ccc\"}}\n";
    }
    return out;
  }
  // Writes book.yaml and the clips file into a fresh `dir`.
  void write(const std::filesystem::path& dir) const {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "clips");
    std::ofstream(dir / "book.yaml") << "stage: {width: 1280, height: 720}\nfps: 24\nroot: RootScreen\n";
    std::ofstream(dir / kClips) << clipsText();
  }

  std::vector<MiniClass> classes;

 private:
  static std::string button(const std::string& name, const std::string& frames = "1") {
    return "{frames: " + frames + ", name: " + name + ", clip: MB_Button}";
  }
  static std::string speaker(const std::string& name, const std::string& text) {
    return "{name: " + name + ", clip: MB_Button, narration: \"" + text + "\"}";
  }
  void add(MiniClass c) { classes.push_back(std::move(c)); }

  void addParts() {
    add({"MB_Button", 2, {}, {"{frames: 1, rect: {x: 0, y: 0, w: 40, h: 20, fill: \"#eee\"}}",
                              "{frames: 2, rect: {x: 0, y: 0, w: 40, h: 20, fill: \"#ff0\"}}"}});
    add({"MB_Box", 1, {}, {}});
    add({"MB_UnitButton", 2, {}, {"{rect: {x: 0, y: 0, w: 40, h: 20, fill: \"#eee\"}}",
                                  "{name: txt0, text: {x: 0, y: 0, value: \"\"}}", "{name: txt1, text: {x: 0, y: 20, value: \"\"}}"}});
  }

  // The frame on which the sample book's intro wires its play button.
  static int introStopFrame(const BookContracts& contracts) {
    for (const ChildNeed& c : contracts.of(contracts.classOfKind(kinds::kIntro))->children)
      if (c.control == Control::Play) return c.frames.first;
    return 1;
  }

  void addShell() {
    const int stop = introStopFrame(BookContracts(sampleBook().library, registry()));
    add({"RootScreen", 2, {}, {"{frames: 1, clip: IntroClip}", "{frames: 2, clip: UnitsArea}", button("exit_btn", "1-2")}});
    add({"IntroClip", stop, {"autoplay: true"}, {button("play_btn", std::to_string(stop))}});
    add({"Exit_mov", 1, {}, {button("yes_mc"), button("no_mc")}});
    add({"UnitsArea", 2, {}, {"{frames: 1-2, name: index, clip: UnitMenu}", "{frames: 1, name: exitBtn, clip: MB_Box}",
                              "{frames: 2, clip: Book_data0}"}});
    MiniClass menu{"UnitMenu", 1, {}, {button("home_btn")}};
    for (std::size_t k = 0; k < test::sampleNavigatorRows().size(); ++k)
      menu.items.push_back("{name: btn" + std::to_string(k) + ", clip: MB_UnitButton}");
    add(menu);
    add({"Book_data0", 1, {}, {button("home_btn")}});
  }

  // Per unit: its navigator, with every panel of the unit in one content clip on page 1 (the first
  // G+P+n panel of the last unit inside the sub-page navigator on page 2), the word readers on unit 1.
  void addUnits() {
    const auto rows = test::sampleNavigatorRows();
    for (const NavigatorRow& nav : rows) {
      const std::string folder = "un" + std::to_string(nav.params.unit);
      const bool last = &nav == &rows.back();
      MiniClass page{"MB_Page_" + folder, 1, {}, {}};
      int firstTarget = 0, lastTarget = 0;
      for (const PanelRow& p : test::samplePanelRows()) {
        if (folder != p.params.unitFolder) continue;
        addPanel(p);
        if (last && subPagePanel.empty() && p.params.numbers == PathNumbers::PageParentIndex)
          subPagePanel = p.className;
        else
          page.items.push_back("{clip: " + std::string(p.className) + "}");
        if (int t = p.params.workbookTarget; t > 0) {
          firstTarget = firstTarget ? std::min(firstTarget, t) : t;
          lastTarget = std::max(lastTarget, t);
        }
      }
      if (&nav == &rows.front())
        for (const WordReaderRow& r : test::sampleWordReaderRows()) {
          addReader(r);
          page.items.push_back("{clip: " + std::string(r.className) + "}");
        }
      add(page);
      addNavigator(nav, page.name, firstTarget, lastTarget);
    }
    navigatorOfExercises = rows.front().className;
  }

  void addPanel(const PanelRow& row) {
    MiniClass c{row.className, 1, {}, {}};
    for (unsigned k = 0; k < row.params.voicesNum; ++k) c.items.push_back(speaker("read" + std::to_string(k), "word"));
    for (unsigned k = 0; k < row.params.parNum; ++k) {
      c.items.push_back(speaker("par" + std::to_string(k), "word"));
      c.items.push_back("{name: box" + std::to_string(k) + ", clip: MB_Box}");
    }
    if (row.params.workbookTarget > 0) c.items.push_back(button("Wb_Btn"));
    add(c);
  }

  void addReader(const WordReaderRow& row) {
    MiniClass c{row.className, 1, {}, {}};
    for (unsigned k = 0; k < row.params.voicesNum; ++k) c.items.push_back(speaker("read" + std::to_string(k), "word"));
    add(c);
  }

  void addNavigator(const NavigatorRow& nav, const std::string& page, int firstTarget, int lastTarget) {
    int lastNarrated = 1;
    for (int p = 1; p < nav.params.threshold; ++p)
      if (nav.params.narrated(p)) lastNarrated = p;
    const int fr1 = firstTarget ? firstTarget : 2;
    const int fr2 = std::max(fr1, lastTarget) + 1;
    MiniClass c{nav.className, std::max(lastNarrated, fr2), {}, {}};
    c.head.push_back("labels: {1: fr0, " + std::to_string(fr1) + ": fr1, " + std::to_string(fr2) + ": fr2}");
    c.head.push_back("narration:");
    for (int p = 1; p <= c.frames; ++p)
      if (nav.params.narrated(p)) c.head.push_back("  " + std::to_string(p) + ": \"Page " + std::to_string(p) + ".\"");
    // The page covers the menu under it, as a book's pages do.
    c.items.push_back("{frames: all, rect: {x: 0, y: 0, w: 1280, h: 720, fill: \"#ffffff\"}}");
    for (const char* control : {"next_mc", "back_mc", "btn0", "btn1", "btn2"}) c.items.push_back(button(control, "all"));
    c.items.push_back("{frames: 1, clip: " + page + "}");
    add(c);
    units.push_back(nav.className);
  }

  // The classes of the sample book with a kind and no row here (sub-page navigator, overlays,
  // exercises), each made to suit its kind's contract.
  void addOtherBound() {
    const BookContracts contracts(sampleBook().library, registry());
    for (const ClipClass* cls : contracts.classes()) {
      const std::string& name = cls->name;
      if (cls->kind == kinds::kSubPageNavigator) {
        subPages = name;
        add({name, 3, {}, {button("next_mc", "all"), button("back_mc", "all"), "{frames: 1-3, clip: " + subPagePanel + "}"}});
        at(units.back()).items.push_back("{frames: 2, clip: " + name + "}");
      }
      if (cls->kind == kinds::kCorrectOverlay) add({name, 2, {}, {button("exitTry", "all")}});
      if (cls->kind == kinds::kWrongOverlay) add({name, 3, {}, {button("exitTry", "all")}});
    }
    for (const auto& [name, cls] : sampleBook().library.all())  // in name order
      if (const KindContract* k = contracts.of(name); k && isExercise(*k)) addExercise(name, *k);
    for (const TimedRow& row : test::sampleTimedRows()) add({row.className, 2, {}, {}});
  }

  static bool isExercise(const KindContract& k) {
    return std::any_of(k.children.begin(), k.children.end(), [](const ChildNeed& c) { return c.control == Control::Check; });
  }

  // The children its contract names; the selector classes of the choice exercises are those the
  // sample book's exercises make, with the frame they show.
  void addExercise(const std::string& name, const KindContract& k) {
    MiniClass c{name, 1, {}, {}};
    for (const ChildNeed& child : k.children) {
      const bool box = child.sort == ChildSort::Element && (child.control == Control::None || child.control == Control::Choose);
      if (child.sort == ChildSort::Input)
        c.items.push_back("{name: " + child.name + ", input: {x: 0, y: 0, w: 40, h: 30}}");
      else
        c.items.push_back("{name: " + child.name + ", clip: " + (box ? "MB_Box" : "MB_Button") + "}");
    }
    add(c);
    at(navigatorOfExercises).items.push_back("{frames: 1, clip: " + name + "}");
    for (const ClassUse& use : k.uses)
      if (std::none_of(classes.begin(), classes.end(), [&](const MiniClass& m) { return m.name == use.className; }))
        add({use.className, use.frame, {}, {}});
  }

 public:
  std::vector<std::string> units;  // navigator classes in unit order
  std::string subPagePanel;        // the panel that stands inside the sub-page navigator
  std::string subPages;
  std::string navigatorOfExercises;
};

// The 1-based line of the first line holding `needle` after the first line holding `after`; 0 if none.
inline int lineOf(const std::string& text, const std::string& needle, const std::string& after = "") {
  std::size_t from = 0;
  if (!after.empty()) {
    from = text.find(after);
    if (from == std::string::npos) return 0;
  }
  const std::size_t at = text.find(needle, from);
  if (at == std::string::npos) return 0;
  return 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
}

}  // namespace ebook::test
