/*
 * Turns the value of an item's content key into a clip reference, shape, text or image. read()
 * picks the reader by the key's index; all readers but the clip one have YamlReader sort the
 * mapping's keys into slots, in the order of the matching key table, and take values out by slot
 * number. A slot is null when its key is absent. Problems are reported to in_ while a value is
 * still returned, so a result may be only partly filled and means little without a look at the
 * errors.
 */
#include "platform/ContentReader.hpp"

#include <limits>

namespace ebook {
namespace {

// For a double, min() is the smallest positive normal value, not the most negative one, so "at
// least kTiny" amounts to "above zero".
constexpr double kTiny = std::numeric_limits<double>::min();

// Each table's order fixes the slot numbers its reader uses: "fill" is slot 5 here, and a key put
// before it would shift the numbers in readRect. Keys read through readNumbers must stay in front,
// positions before sizes.
constexpr std::array<std::string_view, 8> kRectKeys = {"x", "y", "w", "h", "r", "fill", "stroke", "width"};
constexpr std::array<std::string_view, 7> kEllipseKeys = {"cx", "cy", "rx", "ry", "fill", "stroke", "width"};
constexpr std::array<std::string_view, 6> kLineKeys = {"x1", "y1", "x2", "y2", "stroke", "width"};
constexpr std::array<std::string_view, 4> kPointsKeys = {"points", "fill", "stroke", "width"};
constexpr std::array<std::string_view, 11> kTextKeys = {"x",    "y",    "w",     "h",     "size",   "font",
                                                        "color", "value", "bold", "align", "spacing"};
constexpr std::array<std::string_view, 10> kInputKeys = {"x",    "y",     "w",    "h",      "size",
                                                         "font", "color", "fill", "stroke", "max"};
constexpr std::array<std::string_view, 5> kImageKeys = {"x", "y", "w", "h", "src"};

}  // namespace

Content ContentReader::read(std::size_t key, const YamlNode& value) {
  // The case numbers are places in kKeys, so the two must change together; "input", at 8, is
  // reached through the default.
  switch (key) {
    case 0: return readClip(value);
    case 1: return readRect(value);
    case 2: return readEllipse(value);
    case 3: return readLine(value);
    case 4: return readPoints(value, ShapeSpec::Kind::Polygon, "polygon");
    case 5: return readPoints(value, ShapeSpec::Kind::Polyline, "polyline");
    case 6: return readText(value);
    case 7: return readImage(value);
    default: return readInput(value);
  }
}

ClipRef ContentReader::readClip(const YamlNode& value) {
  ClipRef ref;
  in_.string(value, "clip", ref.className);
  return ref;
}

ShapeSpec ContentReader::readRect(const YamlNode& value) {
  YamlFields<kRectKeys.size()> f;
  ShapeSpec shape;
  shape.kind = ShapeSpec::Kind::Rect;
  if (!in_.fields(value, "rect", kRectKeys, f)) return shape;
  double n[5] = {0, 0, 0, 0, 0};
  // Slots 0 to 4 are numbers, and from slot 2 on (w, h and r) a negative one is refused.
  readNumbers(kRectKeys, f.values, 5, 2, n);
  // Kept as two opposite corners: x 10, y 20, w 30, h 40 gives (10, 20) and (40, 60).
  shape.points = {{n[0], n[1]}, {n[0] + n[2], n[1] + n[3]}};
  shape.radius = n[4];
  readPaint(f.values[5], f.values[6], f.values[7], shape.paint);
  return shape;
}

ShapeSpec ContentReader::readEllipse(const YamlNode& value) {
  YamlFields<kEllipseKeys.size()> f;
  ShapeSpec shape;
  shape.kind = ShapeSpec::Kind::Ellipse;
  if (!in_.fields(value, "ellipse", kEllipseKeys, f)) return shape;
  double n[4] = {0, 0, 0, 0};
  readNumbers(kEllipseKeys, f.values, 4, 2, n);
  // The corners of the box around the ellipse: cx 50, cy 40, rx 20, ry 10 gives (30, 30) and (70,
  // 50).
  shape.points = {{n[0] - n[2], n[1] - n[3]}, {n[0] + n[2], n[1] + n[3]}};
  readPaint(f.values[4], f.values[5], f.values[6], shape.paint);
  return shape;
}

ShapeSpec ContentReader::readLine(const YamlNode& value) {
  YamlFields<kLineKeys.size()> f;
  ShapeSpec shape;
  shape.kind = ShapeSpec::Kind::Line;
  if (!in_.fields(value, "line", kLineKeys, f)) return shape;
  double n[4] = {0, 0, 0, 0};
  // With firstSize equal to count no number is treated as a size, so both ends may have negative
  // coordinates.
  readNumbers(kLineKeys, f.values, 4, 4, n);
  shape.points = {{n[0], n[1]}, {n[2], n[3]}};
  // A line has no "fill" key; the null leaves the paint's fill at its default.
  readPaint(nullptr, f.values[4], f.values[5], shape.paint);
  return shape;
}

ShapeSpec ContentReader::readPoints(const YamlNode& value, ShapeSpec::Kind kind, std::string_view what) {
  YamlFields<kPointsKeys.size()> f;
  ShapeSpec shape;
  shape.kind = kind;
  if (!in_.fields(value, what, kPointsKeys, f)) return shape;
  readPaint(f.values[1], f.values[2], f.values[3], shape.paint);
  const std::size_t least = kind == ShapeSpec::Kind::Polygon ? 3 : 2;
  if (!f.values[0]) {
    in_.error(value, std::string(what) + " has no 'points'");
    return shape;
  }
  if (!in_.isSequence(*f.values[0], "points")) return shape;
  const YamlNode& list = *f.values[0];
  shape.points.reserve(list.count);
  for (std::uint32_t i = 0; i < list.count; ++i) {
    Point p;
    // An entry that does not read as a pair is left out, so the shape can hold fewer points than
    // the list has entries.
    if (in_.pair(in_.doc().child(list, i), "points", p.x, p.y)) shape.points.push_back(p);
  }
  // Counts the entries written rather than the points kept, so a malformed entry does not also
  // bring a "needs at least" error.
  if (list.count < least)
    in_.error(list, std::string(what) + " needs at least " + std::to_string(least) + " points");
  return shape;
}

TextSpec ContentReader::readText(const YamlNode& value) {
  YamlFields<kTextKeys.size()> f;
  TextSpec text;
  if (!in_.fields(value, "text", kTextKeys, f)) return text;
  double n[4] = {0, 0, 0, 0};
  readNumbers(kTextKeys, f.values, 4, 2, n);
  text.origin = {n[0], n[1]};
  // An absent w or h arrives here as 0 and replaces the default of the field.
  text.style.wrapWidth = n[2];
  text.height = n[3];
  readStyle(f.values[4], f.values[5], f.values[6], text.style);
  if (f.values[7]) in_.string(*f.values[7], "value", text.value);
  if (f.values[8]) in_.boolean(*f.values[8], "bold", text.style.bold);
  if (f.values[9]) {
    std::string align;
    if (in_.string(*f.values[9], "align", align)) {
      // An unknown word is an error and leaves the alignment at its default.
      if (align == "left") text.style.align = Align::Left;
      else if (align == "center") text.style.align = Align::Center;
      else if (align == "right") text.style.align = Align::Right;
      else in_.error(*f.values[9], "unknown align '" + align + "' (left, center or right)");
    }
  }
  if (f.values[10]) in_.numberAtLeast(*f.values[10], "spacing", kTiny, "be positive", text.style.lineSpacing);
  return text;
}

TextSpec ContentReader::readInput(const YamlNode& value) {
  YamlFields<kInputKeys.size()> f;
  TextSpec text;
  // Set before the keys are read, so that a mapping refused below still comes back marked as an
  // input.
  text.input = true;
  if (!in_.fields(value, "input", kInputKeys, f)) return text;
  double n[4] = {0, 0, 0, 0};
  readNumbers(kInputKeys, f.values, 4, 2, n);
  text.origin = {n[0], n[1]};
  text.style.wrapWidth = n[2];
  text.height = n[3];
  readStyle(f.values[4], f.values[5], f.values[6], text.style);
  if (f.values[7]) in_.color(*f.values[7], "fill", text.boxFill);
  if (f.values[8]) in_.color(*f.values[8], "stroke", text.boxStroke);
  // The sign is tested only after the number was read; a negative limit is reported and then set
  // to 0, so none is passed on.
  if (f.values[9] && in_.integer(*f.values[9], "max", text.maxChars) && text.maxChars < 0) {
    in_.error(*f.values[9], "'max' must not be negative");
    text.maxChars = 0;
  }
  return text;
}

ImageSpec ContentReader::readImage(const YamlNode& value) {
  YamlFields<kImageKeys.size()> f;
  ImageSpec image;
  if (!in_.fields(value, "image", kImageKeys, f)) return image;
  double n[4] = {0, 0, 0, 0};
  readNumbers(kImageKeys, f.values, 4, 2, n);
  image.box = Rect::ofSize(n[0], n[1], n[2], n[3]);
  if (!f.values[4])
    in_.error(value, "image has no 'src'");
  else if (in_.string(*f.values[4], "src", image.source))
    checkImagePath(*f.values[4], image.source);
  return image;
}

void ContentReader::readNumbers(std::span<const std::string_view> names, std::span<const YamlNode*> values,
                                std::size_t count, std::size_t firstSize, double* out) {
  // `names` and `values` run in parallel; an absent key is skipped, which leaves the caller's
  // starting value in out[i].
  for (std::size_t i = 0; i < count; ++i) {
    if (!values[i]) continue;
    if (i < firstSize)
      in_.number(*values[i], names[i], out[i]);
    else
      in_.numberAtLeast(*values[i], names[i], 0, "not be negative", out[i]);
  }
}

void ContentReader::readPaint(const YamlNode* fill, const YamlNode* stroke, const YamlNode* width, Paint& paint) {
  if (fill) in_.color(*fill, "fill", paint.fill);
  if (stroke) in_.color(*stroke, "stroke", paint.stroke);
  if (width) in_.numberAtLeast(*width, "width", 0, "not be negative", paint.strokeWidth);
}

void ContentReader::readStyle(const YamlNode* size, const YamlNode* font, const YamlNode* color, TextStyle& style) {
  if (size) in_.numberAtLeast(*size, "size", kTiny, "be positive", style.size);
  if (font) in_.string(*font, "font", style.font);
  // The reader fills an optional colour while the style holds a plain one, so the value is copied
  // only after a successful read.
  std::optional<Color> c;
  if (color && in_.color(*color, "color", c)) style.color = *c;
}

// Images are looked up inside the book folder only; the path is checked by its words, without touching the
// disk, so a link or a missing folder cannot change the verdict.
void ContentReader::checkImagePath(const YamlNode& at, const std::string& path) {
  const auto quoted = "image path '" + path + "'";
  if (path.empty()) {
    in_.error(at, "image path is empty");
    return;
  }
  // Both separators count on every platform, and a colon in second place refuses drive forms such
  // as "C:a.png".
  if (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':')) {
    in_.error(at, quoted + " must be relative to the book folder");
    return;
  }
  // Depth below the book folder, which must not drop under 0 at any step: "a/../b.png" goes 1, 0,
  // 1 and passes, while "a/../../b.png" goes 1, 0, -1 and is refused even though it names a file
  // afterwards.
  int depth = 0;
  std::size_t start = 0;
  // The last part ends at path.size(), which moves start one past it and ends the loop; after a
  // trailing slash, start equals the size and gives one empty part.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part == "..") {
      if (--depth < 0) {
        in_.error(at, quoted + " leaves the book folder");
        return;
      }
    } else if (!part.empty() && part != ".") {
      // Empty parts and "." stay at the same depth, so "a//./b" counts 2.
      ++depth;
    }
    start = end + 1;
  }
}

}  // namespace ebook
