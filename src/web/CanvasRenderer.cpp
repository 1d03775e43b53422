#include "web/CanvasRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Hash.hpp"
#include "platform/ImageNode.hpp"
#include "platform/RectilinearParts.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/SoundSystem.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "platform/TextOrigin.hpp"
#include "web/CanvasText.hpp"
#include "web/PageBridge.hpp"
#include "web/PictureSizes.hpp"

namespace ebook {

namespace {

// Beyond this share of the canvas, painting the changed boxes one by one costs more than all at once.
constexpr double kWholeCanvasShare = 0.6;
constexpr std::size_t kMaxRects = 8;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return hashMix(h, v); }
std::uint64_t mix(std::uint64_t h, double v) { return hashMix(h, v); }
std::uint64_t mix(std::uint64_t h, const std::string& s) { return Hash{h}.add(std::string_view(s)).value; }
std::uint64_t mix(std::uint64_t h, const std::optional<Color>& c) {
  if (!c) return mix(h, std::uint64_t(1));
  for (double v : {c->r, c->g, c->b, c->a}) h = mix(h, v);
  return h;
}

Rect padded(Rect r, double by) { return r.empty() ? r : Rect{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// Whole pixels, so that clipping and clearing leave no seams.
Rect outward(Rect r) { return {std::floor(r.left), std::floor(r.top), std::ceil(r.right), std::ceil(r.bottom)}; }

double area(const Rect& r) { return r.width() * r.height(); }

void putColor(std::vector<double>& out, const std::optional<Color>& c) {
  out.push_back(c ? 1 : 0);
  const Color v = c.value_or(Color{});
  out.insert(out.end(), {v.r, v.g, v.b, v.a});
}

std::uint64_t lookOfShape(const ShapeSpec& s) {
  std::uint64_t h = mix(std::uint64_t(s.kind) + 11, s.radius);
  for (Point p : s.points) h = mix(mix(h, p.x), p.y);
  return mix(mix(mix(h, s.paint.fill), s.paint.stroke), s.paint.strokeWidth);
}

std::uint64_t lookOfText(const TextField& t, bool focused) {
  const TextSpec& s = t.spec();
  std::uint64_t h = mix(mix(std::uint64_t(23), s.value), CanvasText::fontOf(s));
  for (double v : {s.style.size, double(s.style.bold), double(int(s.style.align)), s.style.wrapWidth,
                   s.style.lineSpacing, s.origin.x, s.origin.y, s.height, double(s.input)})
    h = mix(h, v);
  h = mix(mix(mix(h, std::optional<Color>(s.style.color)), s.boxFill), s.boxStroke);
  return focused ? mix(mix(h, std::uint64_t(1 + t.caret())), std::uint64_t(t.anchor())) : h;
}

Rect intersection(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool hasArea(const Rect& r) { return r.right > r.left && r.bottom > r.top; }

// The whole canvas pixels within `stage` that a shape drawn straight onto the canvas paints opaque
// whatever lies beneath; none for a shape drawn translucent or into a group.
std::vector<Rect> coversOf(const ShapeSpec& s, const Matrix& m, double alpha, std::uint64_t groups, const Rect& stage) {
  std::vector<Rect> out;
  if (alpha < 1 || groups != 0) return out;
  for (const Rect& part : opaqueParts(s, m))
    if (const Rect whole = wholePixelsIn(intersection(part, stage)); hasArea(whole)) out.push_back(whole);
  return out;
}

// `r` less the boxes inside it, which do not overlap, as bands of boxes.
std::vector<Rect> without(const Rect& r, const std::vector<Rect>& inside) {
  std::vector<double> ys{r.top, r.bottom};
  for (const Rect& c : inside) ys.insert(ys.end(), {c.top, c.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Rect> out;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const double top = ys[k], bottom = ys[k + 1];
    std::vector<std::pair<double, double>> spans;
    for (const Rect& c : inside)
      if (c.top <= top && c.bottom >= bottom) spans.emplace_back(c.left, c.right);
    std::sort(spans.begin(), spans.end());
    double x = r.left;
    for (const auto& [left, right] : spans) {
      if (left > x) out.push_back({x, top, left, bottom});
      x = std::max(x, right);
    }
    if (x < r.right) out.push_back({x, top, r.right, bottom});
  }
  return out;
}

// Boxes that overlap become one; past kMaxRects the pair whose union grows least is joined.
std::vector<Rect> merged(std::vector<Rect> rects) {
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < rects.size() && !joined; ++j)
        if (rects[i].intersects(rects[j])) {
          rects[i] = rects[i].unite(rects[j]);
          rects.erase(rects.begin() + std::ptrdiff_t(j));
          joined = true;
        }
  }
  while (rects.size() > kMaxRects) {
    std::size_t bi = 0, bj = 1;
    double best = -1;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (const double grown = area(rects[i].unite(rects[j])) - area(rects[i]) - area(rects[j]); best < 0 || grown < best)
          best = grown, bi = i, bj = j;
    rects[bi] = rects[bi].unite(rects[bj]);
    rects.erase(rects.begin() + std::ptrdiff_t(bj));
    rects = merged(std::move(rects));
  }
  return rects;
}

}  // namespace

namespace {
// Whether the visible subtree of `n` paints more than one graphic: translucent, it is then a group.
bool paintsMoreThanOnce(const Node& n, int& seen) {
  if (!n.visible() || n.alpha() <= 0) return false;
  switch (n.kind()) {
    case NodeKind::Shape: {
      const Paint& p = static_cast<const ShapeNode&>(n).spec().paint;
      seen += int(p.fill.has_value()) + int(p.stroke.has_value());
      break;
    }
    case NodeKind::Text: {
      const auto& t = static_cast<const TextField&>(n);
      seen += t.isInput() ? 2 : int(!t.text().empty());
      break;
    }
    case NodeKind::Image: ++seen; break;
    case NodeKind::Clip:
    case NodeKind::Container: break;
  }
  for (const auto& child : n.children())
    if (seen > 1 || paintsMoreThanOnce(*child, seen)) break;
  return seen > 1;
}
}  // namespace

void CanvasRenderer::collect(const Node& n, Walk walk, std::vector<Item>& out) const {
  if (!n.visible() || n.alpha() <= 0) return;
  walk.m = walk.m * n.localMatrix();
  const Matrix onCanvas = fit_.matrix() * walk.m;
  walk.brightness *= 1 + n.colorAdjust().brightness;
  const double alpha = walk.alpha * std::min(n.alpha(), 1.0);
  int seen = 0;
  const bool group = alpha < 1 && paintsMoreThanOnce(n, seen);
  walk.alpha = group ? 1 : alpha;
  if (group) walk.groups = mix(mix(walk.groups, std::uint64_t(std::uintptr_t(&n))), alpha);
  Item item{&n, walk.m, walk.alpha, walk.brightness, {}, 0, group ? Grouping::Group : Grouping::None, alpha, 0, {}};
  Rect local;
  switch (n.kind()) {
    case NodeKind::Shape: {
      const ShapeSpec& s = static_cast<const ShapeNode&>(n).spec();
      local = padded(s.bounds(), s.paint.stroke ? s.paint.strokeWidth : 0);
      item.look = lookOfShape(s);
      item.covers = coversOf(s, onCanvas, walk.alpha, walk.groups, fit_.stageArea());
      break;
    }
    case NodeKind::Text: {
      const auto& t = static_cast<const TextField&>(n);
      if (!t.isInput() && t.text().empty()) break;
      local = texts_.paintBox(t.spec());
      item.look = lookOfText(t, stage_.focus() == &t);
      break;
    }
    case NodeKind::Image: {
      const ImageSpec& s = static_cast<const ImageNode&>(n).spec();
      const auto picture = pictures_.find(s.source);
      // Nothing until the page has the picture; then its box, its own size where the box has none.
      if (picture)
        local = Rect::ofSize(s.box.left, s.box.top, s.box.width() > 0 ? s.box.width() : picture->width,
                             s.box.height() > 0 ? s.box.height() : picture->height);
      item.look = mix(mix(mix(mix(mix(std::uint64_t(37), s.source), s.box.left), s.box.top), s.box.right), s.box.bottom);
      item.look = mix(item.look, picture ? picture->version : 0);
      break;
    }
    case NodeKind::Clip:
    case NodeKind::Container: break;
  }
  if (item.look != 0) {
    if (item.box.empty()) item.box = padded(onCanvas.apply(local), 1);
    for (double v : {walk.m.a, walk.m.b, walk.m.c, walk.m.d, walk.m.tx, walk.m.ty, walk.alpha, walk.brightness})
      item.look = mix(item.look, v);
    item.look = mix(item.look, walk.groups);
  }
  if (item.look == 0 && !group) {
    for (const auto& child : n.children()) collect(*child, walk, out);
    return;
  }
  const std::size_t at = out.size();
  out.push_back(item);
  for (const auto& child : n.children()) collect(*child, walk, out);
  out[at].end = out.size();
  if (group)
    for (std::size_t i = at + 1; i < out.size(); ++i) out[at].box = out[at].box.unite(out[i].box);
}

// The canvas pixels where `next` differs from what is shown; the whole canvas when the order of the
// nodes drawn changed.
std::vector<Rect> CanvasRenderer::damage(const std::vector<Item>& next) const {
  const Rect whole = Rect::ofSize(0, 0, width_, height_);
  if (full_) return {whole};
  std::unordered_map<const Node*, std::size_t> before;
  before.reserve(shown_.size());
  for (std::size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i].look != 0) before.emplace(shown_[i].node, i);
  std::vector<Rect> rects;
  std::vector<bool> kept(shown_.size(), false);
  std::size_t lastKept = 0;
  bool ordered = true;
  for (const Item& item : next) {
    if (item.look == 0) continue;  // a group that paints nothing itself: its items say what changed
    const auto it = before.find(item.node);
    if (it == before.end()) {
      rects.push_back(item.box);
      continue;
    }
    const Item& old = shown_[it->second];
    if (kept[it->second] || it->second < lastKept) ordered = false;
    kept[it->second] = true;
    lastKept = it->second;
    if (old.look != item.look || !(old.box == item.box)) rects.push_back(old.box), rects.push_back(item.box);
  }
  if (!ordered) return {whole};
  for (std::size_t i = 0; i < shown_.size(); ++i)
    if (!kept[i] && shown_[i].look != 0) rects.push_back(shown_[i].box);
  std::vector<Rect> onCanvas;
  double total = 0;
  for (const Rect& r : rects) {
    const Rect clipped{std::max(r.left, 0.0), std::max(r.top, 0.0), std::min(r.right, double(width_)),
                       std::min(r.bottom, double(height_))};
    if (clipped.empty() || area(clipped) <= 0) continue;
    onCanvas.push_back(outward(clipped));
    total += area(onCanvas.back());
  }
  if (total > kWholeCanvasShare * area(whole)) return {whole};
  return merged(std::move(onCanvas));
}

bool CanvasRenderer::render(int width, int height) {
  if (width != width_ || height != height_) {
    width_ = width, height_ = height;
    fit_ = FitTransform::of(stage_.info().width, stage_.info().height, width, height);
    full_ = true;
  }
  if (!full_ && revision_ == stage_.revision() && pictureRevision_ == pictures_.revision()) return false;
  revision_ = stage_.revision();
  pictureRevision_ = pictures_.revision();
  std::vector<Item> next;
  next.reserve(shown_.size() + 16);
  collect(stage_.top(), {Matrix{}, 1, 1, 0}, next);
  const std::vector<Rect> rects = damage(next);
  full_ = false;
  shown_ = std::move(next);
  askForMissingPictures();
  if (rects.empty()) return false;
  paint(rects);
  return true;
}

// A picture is drawn once the page has it; until then the page is asked for it at every frame it is in.
void CanvasRenderer::askForMissingPictures() const {
  for (const Item& item : shown_) {
    if (item.node->kind() != NodeKind::Image) continue;
    const std::string& source = static_cast<const ImageNode*>(item.node)->spec().source;
    if (isSafeMediaPath(source) && !pictures_.find(source)) web::pageWantPicture(source.c_str());
  }
}

// What the page paints a canvas by: the stage's box on it, its fit, and whether a graphic covers the
// boxes painted (the page then fills no white under them).
std::array<double, 8> CanvasRenderer::stageFit(Cover cover) const {
  const Rect stage = fit_.stageArea();
  return {stage.left, stage.top, stage.width(), stage.height(), fit_.scale, fit_.offsetX, fit_.offsetY,
          cover == Cover::Opaque ? 1.0 : 0.0};
}

// Each box from the last graphic that paints it opaque on: the page lays nothing beneath it, as a page
// hides the screens under it. The canvas's clip widens at each such graphic by the boxes it covers.
void CanvasRenderer::paint(const std::vector<Rect>& rects) {
  std::vector<Piece> pieces = coveredPieces(rects);
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.from < b.from; });
  const Rect stage = fit_.stageArea();
  const bool white = std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) { return !p.cover && p.rect.intersects(stage); });
  web::pageBeginPaint(int(target_), width_, height_, flatten(rects).data(), int(rects.size()),
                      stageFit(white ? Cover::None : Cover::Opaque).data());
  std::vector<Rect> active;
  std::size_t from = pieces.empty() ? 0 : pieces[0].from;
  for (std::size_t at = 0; at < pieces.size();) {
    const std::size_t until = pieces[at].from;
    if (until != from) {
      paintRange(from, until, active);
      from = until;
    }
    for (; at < pieces.size() && pieces[at].from == until; ++at) active.push_back(pieces[at].rect);
    if (active.size() < pieces.size() || from != pieces[0].from) {
      const std::vector<Rect> clip = clipOf(active, rects);
      web::pageClipPaint(flatten(clip).data(), int(clip.size()));
    }
  }
  paintRange(from, shown_.size(), active);
  web::pageEndPaint();
}

// What to clip the graphics drawn over `active` to. A clip of many boxes slows the canvas's every
// drawing, so where the box around them lies within the frame's boxes that box is taken: the pixels
// it adds are covered by a graphic still to come.
std::vector<Rect> CanvasRenderer::clipOf(const std::vector<Rect>& active, const std::vector<Rect>& rects) const {
  const Rect stage = fit_.stageArea();
  Rect around;
  for (const Rect& r : active)
    if (const Rect onStage = intersection(r, outward(stage)); hasArea(onStage)) around = around.unite(onStage);
  double within = 0;
  for (const Rect& r : rects)
    if (const Rect part = intersection(r, around); hasArea(part)) within += area(part);
  if (around.empty() || within < area(around)) return active;
  return {around};
}

std::vector<double> CanvasRenderer::flatten(const std::vector<Rect>& rects) {
  std::vector<double> flat;
  for (const Rect& r : rects) flat.insert(flat.end(), {r.left, r.top, r.width(), r.height()});
  return flat;
}

// The boxes cut along the covers of the graphics shown, each with the last graphic that paints all of
// it. A cover that paints half of a box or more cuts it; a smaller one is passed over, so that a button
// does not break a page's box into pieces.
std::vector<CanvasRenderer::Piece> CanvasRenderer::coveredPieces(const std::vector<Rect>& rects) const {
  std::vector<Piece> out;
  std::vector<std::pair<Rect, std::size_t>> work;  // a box, and one past the graphics that may cover it
  for (const Rect& r : rects) work.emplace_back(r, shown_.size());
  while (!work.empty()) {
    const auto [r, below] = work.back();
    work.pop_back();
    std::size_t i = below;
    while (i-- > 0) {
      std::vector<Rect> inside;
      double covered = 0;
      for (const Rect& c : shown_[i].covers)
        if (const Rect part = intersection(c, r); hasArea(part)) inside.push_back(part), covered += area(part);
      if (covered >= area(r)) {
        out.push_back({r, i, true});
        break;
      }
      if (2 * covered >= area(r)) {
        for (const Rect& part : inside) out.push_back({part, i, true});
        for (const Rect& rest : without(r, inside)) work.emplace_back(rest, i);
        break;
      }
    }
    if (i == std::size_t(-1)) out.push_back({r, 0, false});
  }
  return out;
}

void CanvasRenderer::paintRange(std::size_t from, std::size_t to, const std::vector<Rect>& rects) {
  for (std::size_t i = from; i < to;) {
    const Item& item = shown_[i];
    const bool touched = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.intersects(item.box); });
    if (item.grouping == Grouping::None) {
      if (touched) draw(item);
      ++i;
      continue;
    }
    if (touched) {
      const Rect box = outward(item.box);
      const double area[] = {box.left, box.top, box.width(), box.height()};
      web::pageBeginGroup(area);
      if (item.look != 0) draw(item);
      paintRange(i + 1, item.end, rects);
      web::pageEndGroup(item.groupAlpha);
    }
    i = item.end;
  }
}

void CanvasRenderer::draw(const Item& item) {
  const Matrix& m = item.m;
  const double state[] = {m.a, m.b, m.c, m.d, m.tx, m.ty, item.alpha, item.brightness};
  web::pageSetTransform(state);
  std::vector<double> buf;
  switch (item.node->kind()) {
    case NodeKind::Shape: {
      const ShapeSpec& s = static_cast<const ShapeNode*>(item.node)->spec();
      buf = {double(int(s.kind)), s.radius, s.paint.strokeWidth};
      putColor(buf, s.paint.fill);
      putColor(buf, s.paint.stroke);
      for (Point p : s.points) buf.insert(buf.end(), {p.x, p.y});
      web::pageShape(buf.data(), int(buf.size()));
      break;
    }
    case NodeKind::Text: {
      const auto& t = *static_cast<const TextField*>(item.node);
      drawText(t.spec(), stage_.focus() == &t && t.isInput(), t.caret(), t.anchor());
      break;
    }
    case NodeKind::Image: {
      const ImageSpec& s = static_cast<const ImageNode*>(item.node)->spec();
      if (!isSafeMediaPath(s.source)) break;
      const double box[] = {s.box.left, s.box.top, s.box.width(), s.box.height()};
      web::pageImage(s.source.c_str(), box);
      break;
    }
    case NodeKind::Clip:
    case NodeKind::Container: break;
  }
}

void CanvasRenderer::drawText(const TextSpec& s, bool editing, int caret, int anchor) {
  const Point at = textLayoutOrigin(s, texts_.layoutBox(s));
  const Rect box = texts_.measure(s);
  const CanvasText::Style style = CanvasText::styleOf(s);
  std::vector<double> buf(style.begin(), style.end());
  buf.insert(buf.end(), {at.x, at.y, double(s.input), box.left, box.top, box.width(), box.height(), editing ? 1.0 : 0.0,
                         double(caret), double(anchor)});
  putColor(buf, s.style.color);
  putColor(buf, s.boxFill);
  putColor(buf, s.boxStroke);
  web::pageText(s.value.c_str(), CanvasText::fontOf(s).c_str(), buf.data());
}

void CanvasRenderer::drawAhead(const NextAhead& next) {
  if (width_ <= 0 || height_ <= 0) {
    while (next()) {
    }
    return;
  }
  // Within the stage and as if over a cover: the page paints no margins and no white under the texts.
  const Rect stage = fit_.stageArea();
  const double rects[] = {stage.left, stage.top, stage.width(), stage.height()};
  web::pageBeginPaint(int(CanvasTarget::Ahead), width_, height_, rects, 1, stageFit(Cover::Opaque).data());
  while (const FramesAhead::Graphic* g = next()) {
    const Matrix& m = g->m;
    const double state[] = {m.a, m.b, m.c, m.d, m.tx, m.ty, 1.0, 1.0};
    web::pageSetTransform(state);
    drawText(*g->text, false, 0, 0);
  }
  web::pageEndPaint();
}

}  // namespace ebook
