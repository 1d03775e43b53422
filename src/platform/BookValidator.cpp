/*
 * Walks a book's model from the top down, from the book's own values through classes, layers and
 * placements to keyframes and content, and appends a line where a rule is broken. Each public
 * check stores the caller's vector in errors_ first, because problem() writes there. Checking goes
 * on after a problem, so one pass can report several. checkText adds up text sizes in textBytes_
 * on the way, which is why the total is judged last. The validator keeps references to the info,
 * position and limits it was given, so these must outlive it.
 */
#include "platform/BookValidator.hpp"

#include <cmath>

#include "platform/SoundSystem.hpp"
#include "platform/Utf8.hpp"

namespace ebook {
namespace {

bool finite(double v) { return std::isfinite(v); }
// NaN fails both comparisons, so this refuses it without a call to isfinite.
bool unit(double v) { return v >= 0 && v <= 1; }
// Slot 0 marks a colour that carries its own value. Theme entries and overrides must be of this
// kind, so a theme colour cannot refer to another one.
bool literalColor(const Color& c) { return c.slot == 0 && unit(c.r) && unit(c.g) && unit(c.b) && unit(c.a); }

}  // namespace

// A colour is its own value or names one of the book's theme colours.
bool BookValidator::validColor(const Color& c) const {
  // Theme slots count from 1: with three theme colours, slots 0 to 3 pass and 4 is refused. The
  // channels must be in range even when a slot is named.
  return c.slot >= 0 && c.slot <= static_cast<int>(info_.theme.size()) && unit(c.r) && unit(c.g) && unit(c.b) &&
         unit(c.a);
}

// An unset colour is valid.
bool BookValidator::validColor(const std::optional<Color>& c) const { return !c || validColor(*c); }

void BookValidator::check(std::vector<std::string>& errors) {
  errors_ = &errors;
  checkInfo();
  for (const auto& [name, cls] : library_->all()) {
    // References are looked up by the library's key, so the key and the class's own name must
    // agree.
    if (name != cls->name) problem(cls->pos, "class filed under another name");
    checkClass(*cls);
  }
  checkTextTotal(textBytes_, errors);
}

void BookValidator::checkTextTotal(std::size_t bytes, std::vector<std::string>& errors) {
  errors_ = &errors;
  // A total equal to the limit still passes.
  if (bytes > limits_.maxBookTextBytes)
    problem(infoPos_, "the book's texts hold " + std::to_string(bytes) + " bytes, over the limit of " +
                          std::to_string(limits_.maxBookTextBytes));
}

void BookValidator::checkInfo(std::vector<std::string>& errors) {
  errors_ = &errors;
  checkInfo();
}

// The class's text bytes are added to textBytes_, so checking one class twice counts its texts
// twice.
void BookValidator::checkClassAlone(const ClipClass& cls, std::vector<std::string>& errors) {
  errors_ = &errors;
  checkClass(cls);
}

void BookValidator::checkInfo() {
  const BookInfo& info = info_;
  if (!inStageRange(info.width) || !inStageRange(info.height)) problem(infoPos_, "stage size out of range");
  if (!inFpsRange(info.fps)) problem(infoPos_, "'fps' out of range");
  // The library pointer is used without a test here, so the validator must have been built with a
  // library.
  if (!library_->contains(info.rootClass)) problem(infoPos_, "root class '" + info.rootClass + "' is not defined");
  for (const ThemeColor& t : info.theme)
    if (t.name.empty() || !literalColor(t.color)) problem(infoPos_, "theme colour out of range");
}

void BookValidator::checkClass(const ClipClass& cls) {
  if (cls.name.empty() || cls.frames < 1 || cls.frames > limits_.maxFrames) problem(cls.pos, "class out of range");
  // Both maps go from frame to text, and frames count from 1: in a class of 10 frames, 1 and 10
  // pass, 0 and 11 do not.
  for (const auto& texts : {&cls.labels, &cls.narration})
    for (const auto& [frame, text] : *texts)
      if (frame < 1 || frame > cls.frames) problem(cls.pos, "frame text outside the class's frames");
  for (const ThemeOverride& o : cls.theme)
    if (o.slot < 1 || o.slot > static_cast<int>(info_.theme.size()) || !literalColor(o.color))
      problem(cls.pos, "theme colour out of range");
  for (const Layer& layer : cls.layers)
    for (const Placement& p : layer.items) checkPlacement(cls, p);
}

void BookValidator::checkPlacement(const ClipClass& cls, const Placement& p) {
  // Both ends belong to the span, so first equal to last is a placement of one frame.
  if (p.first < 1 || p.last < p.first || p.last > cls.frames) problem(p.pos, "span outside the class's frames");
  const Transform& t = p.transform;
  if (!finite(t.x) || !finite(t.y) || !finite(t.scaleX) || !finite(t.scaleY) || !finite(t.rotation) || !unit(t.alpha))
    problem(p.pos, "placement out of range");
  // Starting one below the span lets the first key sit on p.first, while later keys must strictly
  // increase. For a span of 5 to 10, previous starts at 4; keys 5 and 8 pass, then a second 8 or
  // an 11 is refused.
  int previous = p.first - 1;
  for (const Keyframe& k : p.keys) {
    if (k.frame <= previous || k.frame > p.last) problem(k.pos, "keyframe out of order");
    previous = k.frame;
    checkKeyframe(p, k);
  }
  checkContent(p);
}

void BookValidator::checkKeyframe(const Placement& p, const Keyframe& k) {
  for (const auto& v : {k.x, k.y, k.scaleX, k.scaleY, k.rotation})
    if (v && !finite(*v)) problem(k.pos, "keyframe value out of range");
  // An enum object can hold a number that has no enumerator, so its integer is compared with the
  // two ends. A new easing must lie between Linear and InOut or it is refused here.
  if ((k.alpha && !unit(*k.alpha)) || int(k.ease) < int(Ease::Linear) || int(k.ease) > int(Ease::InOut))
    problem(p.pos, "keyframe value out of range");
}

void BookValidator::checkContent(const Placement& p) {
  if (const auto* ref = std::get_if<ClipRef>(&p.content)) {
    // Without a library, references are left to the loader.
    if (library_ && !library_->contains(ref->className)) problem(p.pos, "unknown class '" + ref->className + "'");
  } else if (const auto* shape = std::get_if<ShapeSpec>(&p.content)) {
    checkShape(p, *shape);
  } else if (const auto* text = std::get_if<TextSpec>(&p.content)) {
    checkText(p, *text);
  } else if (const auto* image = std::get_if<ImageSpec>(&p.content)) {
    const Rect& b = image->box;
    // Only finiteness is asked of the box; the order of its edges is not checked.
    if (!isSafeMediaPath(image->source) || !finite(b.left) || !finite(b.top) || !finite(b.right) || !finite(b.bottom))
      problem(p.pos, "image out of range");
  }
}

void BookValidator::checkShape(const Placement& p, const ShapeSpec& shape) {
  // All rules are gathered into one flag, so a shape gives at most one line however many values
  // are wrong.
  bool ok = int(shape.kind) >= int(ShapeSpec::Kind::Rect) && int(shape.kind) <= int(ShapeSpec::Kind::Polyline) &&
            finite(shape.radius) && shape.radius >= 0 && finite(shape.paint.strokeWidth) &&
            shape.paint.strokeWidth >= 0 && validColor(shape.paint.fill) && validColor(shape.paint.stroke);
  for (const Point& q : shape.points) ok = ok && finite(q.x) && finite(q.y);
  if (!ok) problem(p.pos, "shape out of range");
}

void BookValidator::checkText(const Placement& p, const TextSpec& text) {
  const TextStyle& s = text.style;
  // Zero is allowed for height, wrapWidth and maxChars, but size and lineSpacing must be above it.
  if (!finite(text.origin.x) || !finite(text.origin.y) || !finite(text.height) || text.height < 0 || !finite(s.size) ||
      s.size <= 0 || !finite(s.wrapWidth) || s.wrapWidth < 0 || !finite(s.lineSpacing) || s.lineSpacing <= 0 ||
      text.maxChars < 0 || int(s.align) < int(Align::Left) || int(s.align) > int(Align::Right) ||
      !validColor(s.color) || !validColor(text.boxFill) || !validColor(text.boxStroke))
    problem(p.pos, "text out of range");
  // A text over its own limit is reported once, as that, and not again in the book's total.
  if (const std::size_t n = utf8::codePoints(text.value); n > limits_.maxTextChars)
    problem(p.pos, "the text has " + std::to_string(n) + " characters, over the limit of " +
                       std::to_string(limits_.maxTextChars));
  else
    textBytes_ += text.value.size();
}

void BookValidator::problem(const SourcePos& at, const std::string& message) {
  errors_->push_back(at.str() + ": " + message);
}

}  // namespace ebook
