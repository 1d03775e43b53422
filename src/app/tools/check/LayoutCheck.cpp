/*
 * Measures whether a shown text keeps to the room it has: its own width and height, the stage, and
 * the shape it stands on. check() runs these in that order and looks at the shape just when the
 * text fits on the stage. Each overrun is handed to the problem collector with its size in pixels,
 * so that cases of the same text can be compared.
 */
#include "app/tools/check/LayoutCheck.hpp"

#include <algorithm>
#include <cmath>

#include "platform/TextField.hpp"

namespace ebook::check {
namespace {

// Less than this is the rounding of a layout, not a text that runs out.
constexpr double kTolerance = 0.5;

// Rounds up, so an overrun of 3.2 reads as 4 px; the tiny subtraction keeps a 3 with
// floating-point noise from becoming 4.
std::string px(double v) { return std::to_string(long(std::ceil(v - 1e-9))) + " px"; }

std::string subject(const ScreenTexts::Text& t) { return "text " + quotedText(t.field->text()); }

const char* shapeName(ShapeSpec::Kind kind) {
  switch (kind) {
    case ShapeSpec::Kind::Ellipse: return "ellipse";
    case ShapeSpec::Kind::Polygon: return "polygon";
    default: return "rectangle";
  }
}

}  // namespace

void LayoutCheck::check(const ScreenTexts& screen, const ScreenTexts::Text& text, const Rect& stage, const std::string& where) {
  checkOwnSize(text, where);
  // A text off the stage is off whatever box it stands in too: one line says so.
  if (checkOnStage(text, stage, where) == Fit::Fits)
    if (const ScreenTexts::Box* box = screen.boxUnder(text)) checkInBox(text, *box, where);
}

void LayoutCheck::checkOwnSize(const ScreenTexts::Text& text, const std::string& where) {
  const TextSpec& spec = text.field->spec();
  // The widest word counts too, because a word broken across lines can leave lines that fit. With
  // a width of 200 and a word of 212.3, the text is 12.3 too wide, shown as 13 px. A width of 0
  // sets no limit.
  const double wider = std::max(text.local.width(), text.widestWordWidth) - spec.style.wrapWidth;
  if (spec.style.wrapWidth > 0 && wider > kTolerance)
    problems_.add(text.pos, "wrap", wider,
                  subject(text) + " is " + px(wider) + " wider than its width w " + std::to_string(long(spec.style.wrapWidth)) +
                      (text.widestWordWidth > spec.style.wrapWidth ? ": the word \"" + text.widestWord + "\" is broken across lines"
                                                                   : "") +
                      " (" + where + ")");
  const double taller = text.local.height() - spec.height;
  if (spec.height > 0 && taller > kTolerance)
    problems_.add(text.pos, "height", taller,
                  subject(text) + " runs " + px(taller) + " below its height h " + std::to_string(long(spec.height)) + " (" + where + ")");
}

LayoutCheck::Fit LayoutCheck::checkOnStage(const ScreenTexts::Text& text, const Rect& stage, const std::string& where) {
  const Rect& t = text.ink;
  // The largest overrun of the four sides, negative when the text lies inside them all.
  const double out = std::max({stage.left - t.left, stage.top - t.top, t.right - stage.right, t.bottom - stage.bottom});
  // Stricter than the other tests: a text must stay at least half a pixel inside. One that is 0.3
  // inside gives -0.3 and is reported as touching the edge.
  if (out <= -kTolerance) return Fit::Fits;
  problems_.add(text.pos, "stage", out,
                subject(text) + (out > kTolerance ? " runs " + px(out) + " off the stage" : " touches the edge of the stage") +
                    " (" + where + ")");
  return Fit::RunsOut;
}

void LayoutCheck::checkInBox(const ScreenTexts::Text& text, const ScreenTexts::Box& box, const std::string& where) {
  const Rect& t = text.ink;
  const Rect& in = box.inner;
  const std::string which = "its " + std::string(shapeName(box.kind)) + " (" + box.pos.str() + ")";
  // How far the lines run out of the box's outline, at the worst side or corner.
  double out = std::max({in.left - t.left, in.top - t.top, t.right - in.right, t.bottom - in.bottom});
  if (box.kind == ShapeSpec::Kind::Ellipse) {
    // The corners of a text can leave an ellipse while its sides stay within the bounding box. `r`
    // is 1 on the outline: with radii 100 and 50, a corner 90 across and 30 down from the centre
    // has r = 1.08, about 4 pixels out by the smaller radius.
    const double rx = in.width() / 2, ry = in.height() / 2, cx = in.left + rx, cy = in.top + ry;
    for (Point p : {Point{t.left, t.top}, Point{t.right, t.top}, Point{t.left, t.bottom}, Point{t.right, t.bottom}}) {
      const double r = std::hypot((p.x - cx) / rx, (p.y - cy) / ry);
      out = std::max(out, (r - 1) * std::min(rx, ry));
    }
  }
  if (out > kTolerance) {
    // Adding kRoom makes a text that runs out weigh more than one that merely stands too near the
    // edge, whose amount below is kRoom - room.
    problems_.add(text.pos, "box", out + kRoom, subject(text) + " runs " + px(out) + " out of " + which + " (" + where + ")");
    return;
  }
  // Room is asked for at the left and right only; above and below, not running out is enough.
  // Ellipses are exempt, as their edge distance changes with height.
  const double room = std::min(t.left - in.left, in.right - t.right);
  if (box.kind != ShapeSpec::Kind::Ellipse && room < kRoom - kTolerance)
    problems_.add(text.pos, "box", kRoom - room,
                  subject(text) + " has " + px(std::max(0.0, std::floor(room + 1e-9))) + " to the " +
                      (t.left - in.left < in.right - t.right ? "left" : "right") + " edge of " + which + ": leave at least " +
                      px(kRoom) + " (" + where + ")");
}

}  // namespace ebook::check
