/*
 * Flattens the stage's visible node tree into a list in paint order, parents before children, and
 * compares two such lists to find the pixels to redraw. Building takes two passes: the first
 * places the items, measures them and hashes what they paint; the second walks down from the root
 * and folds in opacity and groups, which depend on ancestors. An item's subtree runs from its own
 * index up to its end index, so a walk can skip from sibling to sibling. Comparing relies on the
 * finished hashes, so both lists must be fully built.
 */
#include "desktop/DisplayList.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "desktop/ImageCache.hpp"
#include "desktop/TextPainter.hpp"
#include "platform/Hash.hpp"
#include "platform/ImageNode.hpp"
#include "platform/RectilinearParts.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {

namespace {

std::uint64_t mixHash(std::uint64_t h, std::uint64_t v) { return hashMix(h, v); }
std::uint64_t mixDouble(std::uint64_t h, double v) { return hashMix(h, v); }

// A missing colour still mixes in a value; otherwise a red fill without stroke and a red stroke
// without fill would hash alike.
std::uint64_t mixColor(std::uint64_t h, const std::optional<Color>& c) {
  if (!c) return mixHash(h, 1);
  for (double v : {c->r, c->g, c->b, c->a}) h = mixDouble(h, v);
  return h;
}

// An empty box stays empty, because later steps take an empty box to mean that nothing is painted.
Rect padded(Rect r, double by) { return r.empty() ? r : Rect{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// What a node paints by itself, children left out. With no primitives the box and hash stay at
// their defaults.
struct Own {
  Rect local;          // local box it may paint
  int primitives = 0;  // separately painted parts, to know whether opacity needs a group
  std::uint64_t look = 0;
};

Own ownOfShape(const ShapeNode& s) {
  const ShapeSpec& spec = s.spec();
  const Paint& p = spec.paint;
  Own o;
  o.primitives = int(p.fill.has_value()) + int(p.stroke.has_value());
  if (o.primitives == 0) return o;
  o.local = padded(spec.bounds(), p.stroke ? p.strokeWidth : 0);
  o.look = mixHash(std::hash<int>{}(int(spec.kind)), std::hash<double>{}(spec.radius));
  for (Point q : spec.points) o.look = mixDouble(mixDouble(o.look, q.x), q.y);
  o.look = mixDouble(mixColor(mixColor(o.look, p.fill), p.stroke), p.strokeWidth);
  return o;
}

// An input field counts as 3 primitives even with no text, while other text counts only when
// non-empty. The caret is hashed as 1 + its position, so a focused field with its caret at 0
// differs from an unfocused one.
Own ownOfText(const TextField& t, bool focused, TextPainter& text) {
  const TextSpec& spec = t.spec();
  Own o;
  o.primitives = spec.input ? 3 : int(!spec.value.empty());
  if (o.primitives == 0) return o;
  o.local = text.paintBox(spec);
  o.look = mixHash(mixHash(TextPainter::lookOf(spec), focused ? 1 + t.caret() : 0), focused ? t.anchor() : 0);
  return o;
}

// The box is hashed along with the source, so a picture whose box changes counts as changed under
// the same name.
Own ownOfImage(const ImageNode& n, ImageCache& images) {
  const ImageSpec& spec = n.spec();
  Own o;
  const auto local = images.localBox(spec);
  if (!local) return o;
  o.primitives = 1;
  o.local = *local;
  o.look = std::hash<std::string>{}(spec.source);
  for (double v : {o.local.left, o.local.top, o.local.right, o.local.bottom}) o.look = mixDouble(o.look, v);
  return o;
}

}  // namespace

void DisplayList::build(Stage& stage, const Matrix& toOutput, TextPainter& text, ImageCache& images) {
  items_.clear();
  covers_.clear();
  add(stage.top(), toOutput, stage, text, images);
  // Needs the end indexes and group flags of the whole list, so it runs last; a hidden root leaves
  // the list empty.
  if (!items_.empty()) settle(0, 0, 1, false);
}

void DisplayList::addCovers(DisplayItem& item, const ShapeSpec& spec) {
  item.coverBegin = std::uint32_t(covers_.size());
  for (const Rect& part : opaqueParts(spec, item.m))
    if (const Rect whole = wholePixelsIn(part); whole.right > whole.left && whole.bottom > whole.top) covers_.push_back(whole);
  item.coverEnd = std::uint32_t(covers_.size());
}

// Adds the subtree of `n`; returns how many primitives it paints (counting stops at 2).
int DisplayList::add(const Node& n, const Matrix& parent, Stage& stage, TextPainter& text, ImageCache& images) {
  if (!n.visible() || n.alpha() <= 0) return 0;
  const std::size_t at = items_.size();
  items_.emplace_back();
  // Filled in locally and stored at the end: adding children can reallocate the list, which would
  // leave a reference into it dangling.
  DisplayItem item;
  item.node = &n;
  item.kind = n.kind();
  item.m = parent * n.localMatrix();
  // cairo refuses a flattened matrix for good: every later drawing on the context would be lost.
  if (item.m.flattened()) {
    items_.pop_back();
    return 0;
  }
  item.alpha = std::min(n.alpha(), 1.0);
  item.brightness = n.colorAdjust().brightness;
  Own own;
  switch (n.kind()) {
    case NodeKind::Shape:
      own = ownOfShape(static_cast<const ShapeNode&>(n));
      addCovers(item, static_cast<const ShapeNode&>(n).spec());
      break;
    case NodeKind::Image: own = ownOfImage(static_cast<const ImageNode&>(n), images); break;
    case NodeKind::Text:
      item.focused = stage.focus() == &n;
      own = ownOfText(static_cast<const TextField&>(n), item.focused, text);
      break;
    case NodeKind::Clip:
    case NodeKind::Container: break;
  }
  // The matrix is part of the hash, so a node that only moved still counts as changed.
  if (own.primitives > 0) {
    item.box = padded(item.m.apply(own.local), 1);
    for (double v : {item.m.a, item.m.b, item.m.c, item.m.d, item.m.tx, item.m.ty}) own.look = mixDouble(own.look, v);
    item.look = mixHash(own.look, std::hash<int>{}(int(n.kind())));
  }
  int primitives = own.primitives;
  Rect subtree = item.box;
  for (const auto& child : n.children()) {
    const std::size_t first = items_.size();
    primitives = std::min(2, primitives + add(*child, item.m, stage, text, images));
    // A child that added no item has no entry at this index to read.
    if (items_.size() > first) subtree = subtree.unite(items_[first].subtreeBox);
  }
  item.subtreeBox = subtree;
  // Overlapping parts faded one by one would show through each other: a filled and stroked shape
  // at 0.5 needs a group, while a single primitive just takes the opacity itself.
  item.group = item.brightness != 0 || (item.alpha < 1 && primitives > 1);
  item.end = items_.size();
  items_[at] = item;
  return primitives;
}

// Folds into each item's look the opacity and the groups above it, which also decide its pixels; an
// item drawn translucent or into a group hides nothing beneath it.
void DisplayList::settle(std::size_t i, std::uint64_t context, double alphaAbove, bool grouped) {
  DisplayItem& item = items_[i];
  double alpha = alphaAbove;
  grouped = grouped || item.group;
  if (item.group) {
    context = mixDouble(mixDouble(mixHash(context, std::uintptr_t(item.node)), item.alpha * alphaAbove), item.brightness);
    alpha = 1;
  } else {
    alpha *= item.alpha;
  }
  if (!item.box.empty()) item.look = mixDouble(mixHash(item.look, context), alpha);
  // Empties the item's range; the rectangles stay in the shared list, unused.
  if (grouped || alpha < 1) item.coverEnd = item.coverBegin;
  for (std::size_t c = i + 1; c < item.end; c = items_[c].end) settle(c, context, alpha, grouped);
}

// Searches from the topmost item down. One rectangle must contain the whole area: two that cover
// it only between them do not count.
std::optional<std::size_t> DisplayList::lastCovering(const cairo_rectangle_int_t& area) const {
  const Rect pixels = Rect::ofSize(area.x, area.y, area.width, area.height);
  for (std::size_t i = items_.size(); i-- > 0;) {
    for (const Rect& c : covers(items_[i]))
      if (c.left <= pixels.left && c.top <= pixels.top && c.right >= pixels.right && c.bottom >= pixels.bottom) return i;
  }
  return std::nullopt;
}

// Adds to the damage the boxes of new and vanished items, and both old and new boxes of changed
// ones. On false the damage is not enough by itself, since the stacking order changed.
bool DisplayList::diff(const DisplayList& before, const DisplayList& after, cairo_region_t* damage) {
  // Gathered and made a region at once: adding hundreds of boxes one by one costs more.
  std::vector<cairo_rectangle_int_t> changed;
  // Rounds outwards to whole pixels: 10.2 to 20.5 becomes 10 to 21, a width of 11.
  const auto addRect = [&changed](const Rect& r) {
    const int x = int(std::floor(r.left)), y = int(std::floor(r.top));
    changed.push_back({x, y, int(std::ceil(r.right)) - x, int(std::ceil(r.bottom)) - y});
  };
  std::unordered_map<const Node*, const DisplayItem*> old;
  old.reserve(before.items_.size());
  for (const DisplayItem& item : before.items_)
    if (!item.box.empty()) old.emplace(item.node, &item);
  std::vector<const Node*> kept;  // painting nodes present in both lists, in the new order
  for (const DisplayItem& item : after.items_) {
    if (item.box.empty()) continue;
    auto it = old.find(item.node);
    if (it == old.end()) {
      addRect(item.box);
      continue;
    }
    kept.push_back(item.node);
    if (it->second->look != item.look) {
      addRect(item.box);
      addRect(it->second->box);
    }
    old.erase(it);
  }
  // Matched nodes were erased above, so these are the ones no longer painted.
  for (const auto& [node, item] : old) addRect(item->box);
  cairo_region_t* region = cairo_region_create_rectangles(changed.data(), int(changed.size()));
  cairo_region_union(damage, region);
  cairo_region_destroy(region);
  // The kept nodes must come in the same order as before, or overlaps may have changed anywhere.
  std::size_t k = 0;
  // Looks for the kept nodes as a subsequence of the old list. From A B C to A C both are found;
  // from A B to B A only B is, so the result is false.
  for (const DisplayItem& item : before.items_) {
    if (k < kept.size() && item.node == kept[k]) ++k;
  }
  return k == kept.size();
}

}  // namespace ebook
