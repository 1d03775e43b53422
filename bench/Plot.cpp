// Plots page-turn times for desktop.sh: reads `LABEL MS` lines (one a page, in walking order) from
// standard input and writes a PNG bar chart with the goal's line.
// Usage: bench_plot OUT.png TITLE GOAL_MS
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1200, kHeight = 500, kLeft = 70, kRight = 20, kTop = 50, kBottom = 60;

struct Turn {
  std::string label;
  double ms = 0;
};

void text(cairo_t* cr, double x, double y, const std::string& s, double size) {
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: bench_plot OUT.png TITLE GOAL_MS\n";
    return 2;
  }
  const double goal = std::atof(argv[3]);
  std::vector<Turn> turns;
  for (Turn t; std::cin >> t.label >> t.ms;) turns.push_back(t);
  if (turns.empty()) return 1;
  // The goal line never sits above half height. A bar that would outgrow the scale raises it and
  // keeps a tenth of headroom: with a goal of 16 the top is 32, but a slowest turn of 40 makes it
  // 44.
  double top = goal * 2;
  for (const Turn& t : turns) top = std::max(top, t.ms * 1.1);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  // Cairo's y grows downwards, so 0 ms maps to the plot's bottom edge (440) and the top value to
  // its upper edge (50).
  const auto yOf = [&](double ms) { return kTop + plotH * (1 - ms / top); };
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  cairo_set_line_width(cr, 1);
  // The grid steps by 10 ms once the scale passes 40 ms, by 2 ms below that, so the labels stay
  // apart.
  for (double ms = 0; ms <= top; ms += top > 40 ? 10 : 2) {
    cairo_move_to(cr, kLeft, yOf(ms));
    cairo_line_to(cr, kWidth - kRight, yOf(ms));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, 10, yOf(ms) + 4, std::to_string(int(ms)) + " ms", 12);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  }
  // Each turn gets an equal slot, filled to 80% with a tenth left free on either side: 111 turns
  // give slots of 10 pixels and bars of 8.
  const double bar = plotW / double(turns.size());
  std::string unit;
  for (std::size_t i = 0; i < turns.size(); ++i) {
    const double x = kLeft + bar * double(i);
    cairo_set_source_rgb(cr, 0.12, 0.44, 0.70);
    cairo_rectangle(cr, x + bar * 0.1, yOf(turns[i].ms), bar * 0.8, yOf(0) - yOf(turns[i].ms));
    cairo_fill(cr);
    // The part before the dot is the unit, so "2.5" gives "2". A name is printed where it differs
    // from the bar before, which relies on the input being in walking order.
    const std::string u = turns[i].label.substr(0, turns[i].label.find('.'));
    if (u != unit) {
      unit = u;
      cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
      text(cr, x, kHeight - kBottom + 20, "unit " + u, 13);
    }
  }
  // Drawn after the bars, so that tall ones do not hide it.
  cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, kLeft, yOf(goal));
  cairo_line_to(cr, kWidth - kRight, yOf(goal));
  cairo_stroke(cr);
  // Beside the legend, not on the line, where the bars would cover it.
  text(cr, kWidth - kRight - 170, kHeight - 15, "red line: the goal, " + std::string(argv[3]) + " ms", 13);
  cairo_set_source_rgb(cr, 0, 0, 0);
  text(cr, kLeft, 30, argv[2], 18);
  text(cr, kLeft, kHeight - 15, "each bar: one click on next, in walking order (unit.page)", 13);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(s, argv[1]) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok ? 0 : 1;
}
