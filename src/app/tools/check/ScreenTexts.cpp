/*
 * Walks the node tree once, on construction, and keeps the boxes and texts it meets with their
 * stage rectangles, opacity and source position. One counter numbers both kinds in paint order,
 * which lets boxUnder tell whether a box was painted before a text. The lists are a snapshot: they
 * hold raw node pointers and do not follow later changes of the stage.
 */
#include "app/tools/check/ScreenTexts.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "desktop/TextPainter.hpp"
#include "platform/Clip.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/TextField.hpp"

namespace ebook::check {
namespace {

constexpr std::size_t kQuotedChars = 40;

bool isBox(const ShapeSpec& s) {
  // Half opacity in either the fill or the stroke is enough, so an unfilled outline counts as a
  // box.
  const bool painted = (s.paint.fill && s.paint.fill->a >= 0.5) || (s.paint.stroke && s.paint.stroke->a >= 0.5);
  return painted && (s.kind == ShapeSpec::Kind::Rect || s.kind == ShapeSpec::Kind::Ellipse || s.kind == ShapeSpec::Kind::Polygon);
}

bool holds(const ScreenTexts::Box& box, Point p) {
  if (!box.stage.contains(p)) return false;
  if (box.kind != ShapeSpec::Kind::Ellipse) return true;
  const double rx = box.stage.width() / 2, ry = box.stage.height() / 2;
  // Distances from the centre as fractions of the radii: for a 200 by 100 ellipse a corner of its
  // rectangle gives 1 + 1 = 2, which is outside.
  const double dx = (p.x - box.stage.left - rx) / rx, dy = (p.y - box.stage.top - ry) / ry;
  return dx * dx + dy * dy <= 1;
}

}  // namespace

std::string quotedText(const std::string& value) {
  std::string words;
  for (char c : value) words += (c == '\n' || c == '\t') ? ' ' : c;
  if (words.size() > kQuotedChars) {
    // The limit counts bytes: if byte 40 is the second half of a two-byte letter, the cut moves
    // back to 39 and the letter is dropped whole.
    std::size_t cut = kQuotedChars;
    while (cut > 0 && (static_cast<unsigned char>(words[cut]) & 0xc0) == 0x80) --cut;  // whole UTF-8 characters
    words = words.substr(0, cut) + "\xe2\x80\xa6";
  }
  return "\"" + words + "\"";
}

ScreenTexts::ScreenTexts(Stage& stage, TextPainter& painter) : painter_(painter) { collect(stage.top(), 1, 1); }

// A placed node gives its placement. Otherwise a clip gives its own class, and another node its
// parent clip's class, or a default position when it has no parent clip.
SourcePos ScreenTexts::posOf(const Node& node) {
  const Clip* parent = node.parent() ? node.parent()->asClip() : nullptr;
  if (const Placement* p = parent ? parent->placementOf(&node) : nullptr) return p->pos;
  if (const Clip* clip = const_cast<Node&>(node).asClip()) return clip->clipClass().pos;
  return parent ? parent->clipClass().pos : SourcePos{};
}

void ScreenTexts::collect(Node& node, double alpha, double brightness) {
  // Returning here leaves out the whole subtree, as nothing under a hidden node shows.
  if (!node.visible() || node.alpha() <= 0) return;
  alpha *= std::min(1.0, node.alpha());
  // Factors multiply down the tree: adjustments of -0.5 and then -0.2 give 0.5 * 0.8 = 0.4.
  brightness *= std::max(0.0, 1 + node.colorAdjust().brightness);
  const Matrix toStage = node.toStage();
  if (const auto* shape = dynamic_cast<const ShapeNode*>(&node); shape && isBox(shape->spec())) {
    const ShapeSpec& s = shape->spec();
    Box box;
    static_cast<Shown&>(box) = {&node, posOf(node), toStage.apply(s.bounds()), order_++, alpha, brightness};
    box.kind = s.kind;
    // Half of the stroke lies inside the outline, so a width of 4 takes 2 units off each side,
    // before the scaling to the stage.
    const double half = s.paint.stroke ? s.paint.strokeWidth / 2 : 0;
    const Rect b = s.bounds();
    box.inner = toStage.apply(Rect{b.left + half, b.top + half, b.right - half, b.bottom - half});
    boxes_.push_back(box);
  } else if (const auto* field = dynamic_cast<const TextField*>(&node); field && !field->isInput() && !field->text().empty()) {
    Text text;
    text.local = painter_.measure(field->spec());
    static_cast<Shown&>(text) = {&node, posOf(node), toStage.apply(text.local), order_++, alpha, brightness};
    text.field = field;
    text.ink = toStage.apply(painter_.inkBox(field->spec()));
    text.decoration = field->spec().style.color.a < 0.5;
    if (field->spec().style.wrapWidth > 0) findWidestWord(text);
    texts_.push_back(text);
  }
  for (const auto& child : std::vector<std::shared_ptr<Node>>(node.children())) collect(*child, alpha, brightness);
}

void ScreenTexts::findWidestWord(Text& text) {
  // Without a wrap width or a height each word is measured on a single line; of equally wide words
  // the first is kept.
  TextSpec alone = text.field->spec();
  alone.style.wrapWidth = 0;
  alone.height = 0;
  std::istringstream words(text.field->text());
  for (std::string word; words >> word;) {
    alone.value = word;
    if (const double w = painter_.measure(alone).width(); w > text.widestWordWidth) {
      text.widestWord = word;
      text.widestWordWidth = w;
    }
  }
}

const ScreenTexts::Box* ScreenTexts::boxUnder(const Text& text) const {
  // Where the text starts: its first letters for a text aligned left (or right), its middle for one
  // centred, so a text that runs far out of its box is still judged against it.
  const double y = (text.ink.top + text.ink.bottom) / 2;
  const Align align = text.field->spec().style.align;
  // Half the letters' height, or half their width if that is less: for ink 200 by 20 starting at x
  // = 50, a left-aligned text is tested at x = 60.
  const double inset = std::min(text.ink.width() / 2, text.ink.height() / 2);
  const Point start{align == Align::Left ? text.ink.left + inset
                    : align == Align::Right ? text.ink.right - inset
                                            : (text.ink.left + text.ink.right) / 2,
                    y};
  const Box* under = nullptr;
  // boxes_ is in paint order, so the last match is the topmost. The pointer is valid only as long
  // as this object lives.
  for (const Box& box : boxes_)
    if (box.order < text.order && holds(box, start)) under = &box;
  return under;
}

}  // namespace ebook::check
