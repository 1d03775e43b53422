#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Graphic.hpp"
#include "platform/Theme.hpp"

namespace ebook {

// Where an authored element was written, for `file:line:column` messages.
struct SourcePos {
  std::string file;
  int line = 0;
  int column = 0;
  std::string str() const { return file + ":" + std::to_string(line) + ":" + std::to_string(column); }
  friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

enum class Ease { Linear, In, Out, InOut };

// Values of a keyframed placement at one frame; unset values keep the placement's own.
struct Keyframe {
  int frame = 1;
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
  Ease ease = Ease::Linear;  // of the segment that starts here
  SourcePos pos;
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

struct Transform {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  friend bool operator==(const Transform&, const Transform&) = default;
};

struct ClipRef {
  std::string className;
  friend bool operator==(const ClipRef&, const ClipRef&) = default;
};

// One child of a timeline, present on the frames first..last.
struct Placement {
  int first = 1;
  int last = 1;
  std::string name;  // instance name, may be empty
  std::variant<ClipRef, ShapeSpec, TextSpec, ImageSpec> content;
  Transform transform;
  bool visible = true;
  bool mouse = true;  // false: passes the pointer through to what lies below
  std::vector<Keyframe> keys;
  std::string narration;  // what this element speaks, for the media tools
  SourcePos pos;
  bool spans(int frame) const { return frame >= first && frame <= last; }
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct Layer {
  std::string name;
  std::vector<Placement> items;
  friend bool operator==(const Layer&, const Layer&) = default;
};

// One scalar of a kind's parameter as the author wrote it; the kind's schema gives it a type when the
// book is loaded.
struct ParamItem {
  std::string text;
  bool plain = false;  // an untagged plain scalar: the only kind that reads as a number or boolean
  SourcePos pos;
  friend bool operator==(const ParamItem&, const ParamItem&) = default;
};

// A parameter's value: a scalar, or a list of scalars.
struct ParamValue {
  std::string text;  // a scalar's text
  bool plain = false;
  bool list = false;
  std::vector<ParamItem> items;  // a list's scalars
  SourcePos pos;
  friend bool operator==(const ParamValue&, const ParamValue&) = default;
};

struct KindParam {
  std::string name;
  SourcePos namePos;
  ParamValue value;
  friend bool operator==(const KindParam&, const KindParam&) = default;
};

struct ClipClass {
  std::string name;
  std::string kind;                // the behaviour that drives the class; empty for a plain clip
  std::vector<KindParam> params;   // in the order written
  int frames = 1;
  std::map<int, std::string> labels;
  bool autoplay = false;
  std::vector<Layer> layers;
  std::map<int, std::string> narration;  // per frame, what that frame's narration speaks
  std::vector<ThemeOverride> theme;      // theme colours for everything inside this class
  SourcePos pos;
  std::map<std::string, SourcePos> keyPos;  // where each top-level key stood

  std::optional<int> frameOfLabel(const std::string& label) const;
  // The label of `frame`, else of the nearest labelled frame before it; empty when none.
  std::string labelInEffect(int frame) const;
  const KindParam* param(std::string_view name) const;
  friend bool operator==(const ClipClass&, const ClipClass&) = default;
};

struct BookInfo {
  double width = 1280;
  double height = 720;
  double fps = 24;
  std::string rootClass;
  std::string title = "e-book";
  std::vector<ThemeColor> theme;
  friend bool operator==(const BookInfo&, const BookInfo&) = default;
};

// Every class of a book, by name.
class ClipLibrary {
 public:
  const ClipClass* find(const std::string& name) const;
  bool add(ClipClass cls);  // false when the name is taken
  // Takes in every class of `other`, shared rather than copied; false when a name is taken.
  bool merge(const ClipLibrary& other);
  const std::map<std::string, std::shared_ptr<const ClipClass>>& all() const { return classes_; }

 private:
  std::map<std::string, std::shared_ptr<const ClipClass>> classes_;
};

struct Book {
  std::string dir;  // the application folder: clips, art and media trees
  BookInfo info;
  ClipLibrary library;
  SourcePos infoPos;
};

}  // namespace ebook
