/*
 * Turns one YAML class document into a ClipClass, reporting slips to the shared YamlReader and
 * reading on, so that one pass can show many errors. read settles the frame count first and keeps
 * it in frames_, against which labels, narration and item spans are then checked. Layers lead to
 * items, and an item to its span, its placement with keyframes, and one content. A part that fails
 * is left out or keeps its default; the class itself is refused only when the root is no mapping
 * or no name was read.
 */
#include "platform/ClipReader.hpp"

#include <algorithm>
#include <charconv>

namespace ebook {
namespace {

// The enumerators index kClassKeys as well as the keys and values of YamlFields, so both lists
// must keep the same order.
enum ClassKey { kClass, kKind, kParams, kFrames, kLabels, kAutoplay, kNarration, kTheme, kLayers, kClassKeyCount };
constexpr std::array<std::string_view, kClassKeyCount> kClassKeys = {
    "class", "kind", "params", "frames", "labels", "autoplay", "narration", "theme", "layers"};

constexpr std::array<std::string_view, 2> kLayerKeys = {"name", "items"};

// An item's own keys, then its content keys in ContentReader::kKeys order.
enum ItemKey { kSpan, kName, kAt, kScale, kRotation, kAlpha, kVisible, kMouse, kKeys, kSpeech, kFirstContent };
// The first ten names match ItemKey one for one, the nine after them are content keys. Subtracting
// kFirstContent, which is 10, gives the index ContentReader takes: "text" stands at 16 and becomes
// 6.
constexpr std::array<std::string_view, 19> kItemKeys = {
    "frames", "name",     "at",      "scale", "rotation", "alpha", "visible", "mouse", "keys",  "narration",
    "clip",   "rect",     "ellipse", "line",  "polygon",  "polyline", "text", "image", "input"};

enum KeyKey { kFrame, kX, kY, kKeyScale, kSx, kSy, kKeyRotation, kKeyAlpha, kEase, kKeyKeyCount };
constexpr std::array<std::string_view, kKeyKeyCount> kKeyKeys = {"frame", "x",        "y",     "scale", "sx",
                                                                 "sy",    "rotation", "alpha", "ease"};

enum class SpanProblem { None, Malformed, Zero, Backwards };

// Allows spaces around the number but nothing else: " 7 " gives 7, while "7a", "+7", an empty text
// and a number too big for an int give nullopt. A minus sign is accepted, so callers must check
// the range themselves.
std::optional<int> parseFrame(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// "5", "3-9" or "all" (all = 1..frames).
SpanProblem parseSpan(std::string_view t, int frames, int& first, int& last) {
  if (t == "all") {
    first = 1;
    last = frames;
    return SpanProblem::None;
  }
  // The search starts at the second character, so a leading minus belongs to the number: "-3" has
  // no dash and ends as Zero, not Malformed. For "3-9" the dash is at 1 and the halves are 3 and
  // 9; for "5" there is none and b copies a.
  const std::size_t dash = t.find('-', 1);
  const auto a = parseFrame(t.substr(0, dash));
  const auto b = dash == std::string_view::npos ? a : parseFrame(t.substr(dash + 1));
  if (!a || !b) return SpanProblem::Malformed;
  if (*a < 1 || *b < 1) return SpanProblem::Zero;
  if (*b < *a) return SpanProblem::Backwards;
  first = *a;
  last = *b;
  return SpanProblem::None;
}

std::string spanText(int first, int last) { return std::to_string(first) + "-" + std::to_string(last); }

}  // namespace

std::optional<ClipClass> ClipReader::read(const YamlNode& root) {
  YamlFields<kClassKeyCount> f;
  if (root.kind != YamlNode::Kind::Mapping) {
    in_.error(root, "a class must be a mapping");
    return std::nullopt;
  }
  in_.fields(root, "class", kClassKeys, f);
  ClipClass cls;
  cls.pos = in_.pos(root);
  // The places of the keys found are kept for errors raised after reading, such as ClipRegistry
  // pointing at an unknown 'kind'.
  for (std::size_t i = 0; i < kClassKeyCount; ++i)
    if (f.keys[i]) cls.keyPos.emplace(kClassKeys[i], in_.pos(*f.keys[i]));
  // A missing or empty name doesn't stop the reading: the rest is still checked for errors, and
  // nullopt comes at the end.
  if (!f.values[kClass])
    in_.error(root, "document has no 'class'");
  else if (in_.string(*f.values[kClass], "class", cls.name) && cls.name.empty())
    in_.error(*f.values[kClass], "'class' must not be empty");
  // The frame count comes first: every span, label and key is checked against it.
  // A frame count that could not be read leaves the spans unchecked: against the default of 1 every
  // later frame would give a line of its own.
  frames_ = !f.values[kFrames] || readFrameCount(*f.values[kFrames], cls) ? cls.frames : limits_.maxFrames;
  if (f.values[kLabels]) readFrameTexts(*f.values[kLabels], "labels", Repeats::Refused, cls.labels);
  if (f.values[kAutoplay]) in_.boolean(*f.values[kAutoplay], "autoplay", cls.autoplay);
  if (f.values[kNarration]) readFrameTexts(*f.values[kNarration], "narration", Repeats::Allowed, cls.narration);
  if (f.values[kTheme]) readTheme(*f.values[kTheme], cls);
  if (f.values[kLayers]) readLayers(*f.values[kLayers], cls);
  if (f.values[kKind]) readKind(*f.values[kKind], cls);
  if (f.values[kParams]) {
    if (!f.values[kKind])
      in_.error(*f.keys[kParams], "'params' belong to a kind, and the class has no 'kind'");
    else
      readParams(*f.values[kParams], cls);
  }
  if (cls.name.empty()) return std::nullopt;
  return cls;
}

void ClipReader::readTheme(const YamlNode& value, ClipClass& cls) {
  if (!in_.isMapping(value, "theme")) return;
  const YamlDocument& doc = in_.doc();
  // A mapping's children alternate between key and value, so with a count of 4 the pairs are 0-1
  // and 2-3.
  for (std::uint32_t i = 0; i + 1 < value.count; i += 2) {
    const YamlNode& k = doc.child(value, i);
    const YamlNode& v = doc.child(value, i + 1);
    const std::string name(doc.text(k));
    // Slot 0 stands for no theme colour: here it means the name is unknown, and below that the
    // value is a plain colour, the one sort accepted.
    const int slot = themeSlot(in_.theme(), name);
    if (slot == 0) {
      in_.error(k, "'" + name + "' is not one of the theme colours of book.yaml");
      continue;
    }
    std::optional<Color> color;
    if (!in_.color(v, name, color)) continue;
    if (color->slot != 0)
      in_.error(v, "a class's theme gives plain colours (\"#rrggbb\"), not other theme colours");
    else
      cls.theme.push_back({slot, *color});
  }
}

// Which kinds exist is the e-book's business, checked once the whole book is read; here only the form.
void ClipReader::readKind(const YamlNode& value, ClipClass& cls) {
  std::string kind;
  if (!in_.string(value, "kind", kind)) return;
  // "page-turn" passes; "Page", "-page", "page-" and "page--turn" don't. A refused name leaves
  // cls.kind empty, so ClipRegistry takes the class for a plain clip and adds no second error.
  const bool wordChars = std::all_of(kind.begin(), kind.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
  if (kind.empty() || !wordChars || kind.front() == '-' || kind.back() == '-' || kind.find("--") != std::string::npos)
    in_.error(value, "kind '" + kind + "' is not a kind name (lower-case words joined by '-')");
  else
    cls.kind = std::move(kind);
}

void ClipReader::readParams(const YamlNode& value, ClipClass& cls) {
  if (!in_.isMapping(value, "params")) return;
  const YamlDocument& doc = in_.doc();
  for (std::uint32_t i = 0; i + 1 < value.count; i += 2) {
    const YamlNode& key = doc.child(value, i);
    const YamlNode& v = doc.child(value, i + 1);
    if (key.kind != YamlNode::Kind::Scalar) {
      in_.error(key, "parameter names must be plain names");
      continue;
    }
    KindParam param;
    param.name = std::string(doc.text(key));
    param.namePos = in_.pos(key);
    // Only parameters already stored can match, and one whose value was refused isn't stored, so
    // giving that one again doesn't count as a repeat.
    if (const KindParam* first = cls.param(param.name)) {
      in_.error(key, "parameter '" + param.name + "' is given twice (first at line " +
                         std::to_string(first->namePos.line) + ")");
      continue;
    }
    if (readParamValue(v, param.name, param.value)) cls.params.push_back(std::move(param));
  }
}

// Takes whatever is neither scalar nor mapping as a list. One bad item fails the whole list, but
// the loop goes on so that other bad ones are reported too. On false `out` may be partly filled,
// and readParams drops the parameter.
bool ClipReader::readParamValue(const YamlNode& value, const std::string& name, ParamValue& out) {
  out.pos = in_.pos(value);
  if (value.kind == YamlNode::Kind::Scalar) {
    out.text = std::string(in_.doc().text(value));
    out.plain = value.plain;
    return true;
  }
  if (value.kind == YamlNode::Kind::Mapping) {
    in_.error(value, "parameter '" + name + "' must be a value or a list of values, not a mapping");
    return false;
  }
  out.list = true;
  bool ok = true;
  for (std::uint32_t i = 0; i < value.count; ++i) {
    const YamlNode& item = in_.doc().child(value, i);
    if (item.kind != YamlNode::Kind::Scalar) {
      in_.error(item, "the list of parameter '" + name + "' must hold plain values");
      ok = false;
      continue;
    }
    ParamItem& v = out.items.emplace_back();
    v.text = std::string(in_.doc().text(item));
    v.plain = item.plain;
    v.pos = in_.pos(item);
  }
  return ok;
}

// cls.frames changes only when the count lies from 1 to the limit. On false, read checks frames
// against the limit instead.
bool ClipReader::readFrameCount(const YamlNode& value, ClipClass& cls) {
  int frames = 1;
  if (!in_.integer(value, "frames", frames)) return false;
  if (frames < 1) {
    in_.error(value, "'frames' must be at least 1");
    return false;
  }
  if (frames > limits_.maxFrames) {
    in_.error(value, "'frames' is over the limit of " + std::to_string(limits_.maxFrames));
    return false;
  }
  cls.frames = frames;
  return true;
}

bool ClipReader::frameInClass(const YamlNode& at, int frame, std::string_view what) {
  if (frame >= 1 && frame <= frames_) return true;
  in_.error(at, std::string(what) + " frame " + std::to_string(frame) + " is outside the class's frames " +
                    spanText(1, frames_));
  return false;
}

void ClipReader::readFrameTexts(const YamlNode& value, std::string_view key, Repeats repeats,
                                std::map<int, std::string>& out) {
  if (!in_.isMapping(value, key)) return;
  const std::string what = key == "labels" ? "label" : "narration";
  const YamlDocument& doc = in_.doc();
  for (std::uint32_t i = 0; i + 1 < value.count; i += 2) {
    const YamlNode& k = doc.child(value, i);
    const YamlNode& v = doc.child(value, i + 1);
    // A quoted key is refused even if it holds digits, as only a plain scalar is taken for a
    // number.
    const auto frame = k.plain ? parseFrame(in_.doc().text(k)) : std::nullopt;
    if (!frame) {
      in_.error(k, "'" + std::string(key) + "' maps frame numbers to texts; '" + std::string(in_.doc().text(k)) +
                       "' is not a frame number");
      continue;
    }
    std::string text;
    if (!frameInClass(k, *frame, what) || !in_.string(v, key, text)) continue;
    // Repeats are looked for by number, not by spelling, so 5 and 05 name the same frame. The
    // first text stays.
    if (out.count(*frame)) {
      in_.error(k, "frame " + std::to_string(*frame) + " is given twice in '" + std::string(key) + "'");
      continue;
    }
    // A label's text is compared with those kept so far, and the message names the earlier frame.
    // Narration skips this, so frames 3 and 8 may have the same text.
    if (repeats == Repeats::Refused) {
      const auto same = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.second == text; });
      if (same != out.end()) {
        in_.error(v, "label '" + text + "' is already on frame " + std::to_string(same->first));
        continue;
      }
    }
    out.emplace(*frame, std::move(text));
  }
}

void ClipReader::readLayers(const YamlNode& value, ClipClass& cls) {
  if (!in_.isSequence(value, "layers")) return;
  // One layer is made for each entry up front, so a layer that can't be read stays in the list and
  // those after it keep their positions.
  cls.layers.resize(value.count);
  for (std::uint32_t i = 0; i < value.count; ++i) readLayer(in_.doc().child(value, i), cls.layers[i]);
}

void ClipReader::readLayer(const YamlNode& value, Layer& layer) {
  YamlFields<kLayerKeys.size()> f;
  if (!in_.fields(value, "layer", kLayerKeys, f)) return;
  if (f.values[0]) in_.string(*f.values[0], "name", layer.name);
  if (!f.values[1] || !in_.isSequence(*f.values[1], "items")) return;
  const YamlNode& items = *f.values[1];
  layer.items.reserve(items.count);
  // Each item is read in its place in the list (a few hundred bytes not moved), and dropped again
  // when it has no content.
  for (std::uint32_t i = 0; i < items.count; ++i)
    if (!readItem(in_.doc().child(items, i), layer.items.emplace_back())) layer.items.pop_back();
}

bool ClipReader::readItem(const YamlNode& value, Placement& p) {
  YamlFields<kItemKeys.size()> f;
  if (value.kind != YamlNode::Kind::Mapping) {
    in_.error(value, "an item must be a mapping");
    return false;
  }
  in_.fields(value, "item", kItemKeys, f);
  std::size_t which = 0;
  const YamlNode* key = contentKey(value, f.keys, which);
  if (!key) return false;
  p.pos = in_.pos(*key);
  // The span must be read before the placement: readKey checks each keyframe against it, and would
  // otherwise judge by the default span.
  readSpan(f.values[kSpan], p);
  readPlacement(f.values, p);
  // `which` counts from the first content key: for "rect" it is 1 and the value lies at 11. The
  // item is kept whatever comes of its content.
  p.content = content_.read(which, *f.values[kFirstContent + which]);
  return true;
}

// The one content key of an item; none or more than one is an error.
const YamlNode* ClipReader::contentKey(const YamlNode& item, std::span<const YamlNode*> keys, std::size_t& which) {
  const auto before = [](const YamlNode& a, const YamlNode& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
  };
  const YamlNode* first = nullptr;
  for (std::size_t i = kFirstContent; i < keys.size(); ++i) {
    if (keys[i] && (!first || before(*keys[i], *first))) {
      first = keys[i];
      which = i - kFirstContent;
    }
  }
  if (!first) {
    in_.error(item, "item has no content (clip, rect, ellipse, line, polygon, polyline, text, image or input)");
    return nullptr;
  }
  // Each further content gets an error at its own key, and the item is still read with the first
  // one.
  for (std::size_t i = kFirstContent; i < keys.size(); ++i)
    if (keys[i] && keys[i] != first)
      in_.error(*keys[i], "item has two contents, '" + std::string(kItemKeys[kFirstContent + which]) + "' and '" +
                              std::string(kItemKeys[i]) + "'");
  return first;
}

// The span is the whole class when the key is absent, and stays so after any error, so the
// keyframes of an item with a bad span still have a usable range to be checked against.
void ClipReader::readSpan(const YamlNode* value, Placement& p) {
  p.first = 1;
  p.last = frames_;
  if (!value) return;
  if (value->kind != YamlNode::Kind::Scalar) {
    in_.error(*value, "'frames' must be 5, 3-9 or all");
    return;
  }
  const std::string_view t = in_.doc().text(*value);
  int first = 1, last = frames_;
  const std::string quoted = "'" + std::string(t) + "'";
  switch (parseSpan(t, frames_, first, last)) {
    case SpanProblem::Malformed: in_.error(*value, "bad frames " + quoted + " (use 5, 3-9 or all)"); return;
    case SpanProblem::Zero: in_.error(*value, "bad frames " + quoted + ": frames count from 1"); return;
    case SpanProblem::Backwards: in_.error(*value, "bad frames " + quoted + ": the span runs backwards"); return;
    case SpanProblem::None: break;
  }
  // Only the end needs testing, since parseSpan has made sure that 1 <= first <= last. With 12
  // frames, "10-15" is refused whole rather than cut to 10-12, and the item keeps 1-12.
  if (last > frames_) {
    in_.error(*value, "frames " + quoted + " are outside the class's frames " + spanText(1, frames_));
    return;
  }
  p.first = first;
  p.last = last;
}

void ClipReader::readPlacement(std::span<const YamlNode*> values, Placement& p) {
  Transform& t = p.transform;
  if (values[kName]) in_.string(*values[kName], "name", p.name);
  if (values[kAt]) in_.pair(*values[kAt], "at", t.x, t.y);
  // A single number scales both axes: 2 sets scaleX and scaleY to 2, while [2, 0.5] sets them
  // apart. scaleY is copied only once the number has been read.
  if (const YamlNode* scale = values[kScale]) {
    if (scale->kind == YamlNode::Kind::Sequence)
      in_.pair(*scale, "scale", t.scaleX, t.scaleY, "a number or [sx, sy]");
    else if (in_.number(*scale, "scale", t.scaleX))
      t.scaleY = t.scaleX;
  }
  if (values[kRotation]) in_.number(*values[kRotation], "rotation", t.rotation);
  if (values[kAlpha]) readAlpha(*values[kAlpha], t.alpha);
  if (values[kVisible]) in_.boolean(*values[kVisible], "visible", p.visible);
  if (values[kMouse]) in_.boolean(*values[kMouse], "mouse", p.mouse);
  if (values[kSpeech]) in_.string(*values[kSpeech], "narration", p.narration);
  if (values[kKeys]) readKeys(*values[kKeys], p);
}

// Serves items and keyframes alike. After a failure the caller's `alpha` is unchanged; 0 and 1
// themselves are allowed.
bool ClipReader::readAlpha(const YamlNode& value, double& alpha) {
  double a = 1;
  if (!in_.number(value, "alpha", a)) return false;
  if (a < 0 || a > 1) {
    in_.error(value, "'alpha' must be between 0 and 1");
    return false;
  }
  alpha = a;
  return true;
}

void ClipReader::readKeys(const YamlNode& value, Placement& p) {
  if (!in_.isSequence(value, "keys")) return;
  p.keys.reserve(value.count);
  // Frames count from 1, so 0 lets any first key through. Only accepted keys move `previous`: of
  // frames 5, 3 and 7 the 3 is refused, and 7 is then compared with 5. The kept keys thus rise
  // strictly.
  int previous = 0;
  for (std::uint32_t i = 0; i < value.count; ++i) {
    if (auto key = readKey(in_.doc().child(value, i), p, previous)) {
      previous = key->frame;
      p.keys.push_back(std::move(*key));
    }
  }
}

// A keyframe is dropped when its frame is missing, unreadable, outside the item or out of order. A
// fault in its other values is reported, but the key is kept with the rest.
std::optional<Keyframe> ClipReader::readKey(const YamlNode& value, const Placement& p, int previousFrame) {
  YamlFields<kKeyKeyCount> f;
  if (!in_.fields(value, "keyframe", kKeyKeys, f)) return std::nullopt;
  Keyframe key;
  key.pos = in_.pos(value);
  if (!f.values[kFrame]) {
    in_.error(value, "keyframe has no 'frame'");
    return std::nullopt;
  }
  if (!in_.integer(*f.values[kFrame], "frame", key.frame)) return std::nullopt;
  if (!p.spans(key.frame)) {
    in_.error(*f.values[kFrame], "keyframe frame " + std::to_string(key.frame) + " is outside the item's frames " +
                                     spanText(p.first, p.last));
    return std::nullopt;
  }
  if (key.frame <= previousFrame) {
    in_.error(*f.values[kFrame], "keyframe frame " + std::to_string(key.frame) + " does not come after frame " +
                                     std::to_string(previousFrame) + " (keys go in increasing order)");
    return std::nullopt;
  }
  // The optional stays empty when the key is absent or unreadable, so a value not given is told
  // apart from a given 0.
  const auto optionalNumber = [&](int slot, std::optional<double>& out) {
    double v = 0;
    if (f.values[slot] && in_.number(*f.values[slot], kKeyKeys[slot], v)) out = v;
  };
  optionalNumber(kX, key.x);
  optionalNumber(kY, key.y);
  optionalNumber(kKeyRotation, key.rotation);
  optionalNumber(kSx, key.scaleX);
  optionalNumber(kSy, key.scaleY);
  // A 'scale' beside 'sx' or 'sy' is reported and ignored, and what was read from those two above
  // stands.
  if (f.values[kKeyScale]) {
    if (f.values[kSx] || f.values[kSy])
      in_.error(*f.values[kKeyScale], "use 'scale' or 'sx'/'sy' in a keyframe, not both");
    else {
      optionalNumber(kKeyScale, key.scaleX);
      key.scaleY = key.scaleX;
    }
  }
  double alpha = 1;
  if (f.values[kKeyAlpha] && readAlpha(*f.values[kKeyAlpha], alpha)) key.alpha = alpha;
  if (f.values[kEase]) readEase(*f.values[kEase], key.ease);
  return key;
}

// Names are compared exactly, so "InOut" is refused. An unknown name leaves `ease` at the value it
// came with.
void ClipReader::readEase(const YamlNode& value, Ease& ease) {
  std::string name;
  if (!in_.string(value, "ease", name)) return;
  if (name == "linear") ease = Ease::Linear;
  else if (name == "in") ease = Ease::In;
  else if (name == "out") ease = Ease::Out;
  else if (name == "inout") ease = Ease::InOut;
  else in_.error(value, "unknown ease '" + name + "' (linear, in, out or inout)");
}

}  // namespace ebook
