#pragma once

#include <string>

namespace ebook::test {

// A small book with the shell's real class names and the four navigators (real page counts and
// section labels), drawn with plain boxes so tests can point at every control.
inline std::string button(const std::string& name, double x, double y, const std::string& cls = "Btn") {
  return "      - {name: " + name + ", clip: " + cls + ", at: [" + std::to_string(x) + ", " + std::to_string(y) + "]}\n";
}

inline std::string navigator(const std::string& name, int pages, int fr1, int fr2) {
  std::string y = "---\nclass: " + name + "\nframes: " + std::to_string(pages) + "\nlabels: {1: fr0, " +
                  std::to_string(fr1) + ": fr1, " + std::to_string(fr2) + ": fr2}\nlayers:\n  - items:\n" +
                  "      - {rect: {x: 0, y: 100, w: 1280, h: 520, fill: \"#fff\"}, mouse: false}\n" +
                  "  - items:\n" + button("next_mc", 1200, 660) + button("back_mc", 80, 660) +
                  button("btn0", 800, 40) + button("btn1", 960, 40) + button("btn2", 1120, 40);
  return y;
}

inline std::string shellBook() {
  return R"(
class: Btn
frames: 2
layers:
  - items:
      - {rect: {x: -30, y: -20, w: 60, h: 40, fill: "#ccc"}}
---
class: TextBtn
frames: 2
layers:
  - items:
      - {rect: {x: -60, y: -40, w: 120, h: 80, fill: "#ccc"}}
      - {name: txt0, text: {x: -50, y: -35, value: ""}}
      - {name: txt1, text: {x: -50, y: 0, value: ""}}
---
class: RootScreen
frames: 2
layers:
  - items:
      - {frames: 1, clip: IntroClip}
      - {frames: 2, clip: UnitsArea}
  - items:
      - {frames: 1-2, name: exit_btn, clip: Btn, at: [1240, 40]}
---
class: IntroClip
frames: 190
autoplay: true
layers:
  - items:
      - {rect: {x: 0, y: 0, w: 1280, h: 720, fill: "#9cf"}}
      - {frames: 100-190, name: play_btn, clip: Btn, at: [640, 360]}
---
class: Exit_mov
layers:
  - items:
      - {rect: {x: 0, y: 0, w: 1280, h: 720, fill: "#00000088"}}
)" + button("yes_mc", 540, 400) + button("no_mc", 740, 400) + R"(---
class: UnitsArea
frames: 2
layers:
  - items:
      - {frames: 1-2, name: index, clip: UnitMenu}
      - {frames: 1-2, name: exitBtn, clip: Btn, at: [1180, 40], alpha: 0.2}
  - items:
      - {frames: 2, clip: Book_data0}
---
class: UnitMenu
layers:
  - items:
      - {rect: {x: 0, y: 0, w: 1280, h: 720, fill: "#ffe"}}
)" + button("btn0", 300, 300, "TextBtn") + button("btn1", 500, 300, "TextBtn") + button("btn2", 700, 300, "TextBtn") +
         button("btn3", 900, 300, "TextBtn") + button("home_btn", 60, 44) + R"(---
class: Book_data0
layers:
  - items:
      - {rect: {x: 0, y: 0, w: 1280, h: 720, fill: "#eee"}}
)" + button("home_btn", 60, 44) +
         navigator("Unit1_A", 22, 7, 20) + navigator("Unit2_A", 20, 13, 18) + navigator("Unit3_A", 14, 8, 11) +
         navigator("Unit4_A", 16, 13, 14);
}

}  // namespace ebook::test
