#pragma once

#include <map>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ClassSource.hpp"
#include "platform/FileName.hpp"
#include "platform/Graphic.hpp"
#include "platform/Theme.hpp"

namespace ebook {

// Where an authored element was written, for `file:line:column` messages.
struct SourcePos {
  FileName file;
  int line = 0;
  int column = 0;
  std::string str() const { return at(file.str(), line, column); }
  // `file:line:column`, the form every message about a place in the book starts with.
  static std::string at(std::string_view file, int line, int column) {
    return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column);
  }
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

// Every class of a book, by name. Classes may come from a source that is read a class at a time:
// such a class is read when it is first found, together with every class of its first frame (a clip
// builds its first frame when it is made), and a class that closes a loop of first frames, or that the
// source refuses, is left out. A class read from a source may be let go again once nothing holds it
// (see letGo) and is then read again when next found. Safe to use from several threads.
class ClipLibrary {
 public:
  // The class, valid until the next letGo() unless held.
  const ClipClass* find(const std::string& name) const;
  // The class, kept read as long as the pointer lives.
  std::shared_ptr<const ClipClass> hold(const std::string& name) const;
  // Lets go of the classes read from sources that nothing holds, but for the ones found last whose
  // footprints (classFootprint) add up to at most `keepBytes`. Returns the bytes let go.
  std::size_t letGo(std::size_t keepBytes) const;
  // Whether the library holds `name`, without reading it.
  bool contains(const std::string& name) const;
  bool add(ClipClass cls);  // false when the name is taken
  bool add(std::shared_ptr<const ClipClass> cls);
  // Takes in every class of `other`, shared rather than copied; false when a name is taken.
  bool merge(const ClipLibrary& other);
  // Takes in the classes of `source`, to be read when first found; false when a name is taken.
  bool addSource(std::shared_ptr<const ClassSource> source);
  // Every class, each read first: what iterates over the book sees every class.
  const std::map<std::string, std::shared_ptr<const ClipClass>>& all() const;
  // Reads every class and lets the sources go; false when one was refused.
  bool readAll();
  // Classes read so far, and classes in all; for tests and benchmarks of reading on demand.
  std::size_t readCount() const;
  std::size_t size() const;

 private:
  // Open: read, its first frame being read; Waiting: read with its first frame, its fit not yet judged.
  enum class State : std::uint8_t { Unread, Open, Waiting, Read, Refused };
  struct Source {
    std::shared_ptr<const ClassSource> classes;
    std::vector<State> states;
    std::vector<std::uint64_t> lastFound;  // by the library's count of finds
    std::vector<std::size_t> footprints;   // of the classes read
  };
  struct Place {
    std::size_t source = 0;
    std::size_t index = 0;
    bool found = false;
  };
  // A lock of the library's own: a copy of the library gets a new one.
  struct Lock {
    std::unique_ptr<std::recursive_mutex> mutex = std::make_unique<std::recursive_mutex>();
    Lock() = default;
    Lock(const Lock&) : Lock() {}
    Lock(Lock&&) noexcept : Lock() {}
    Lock& operator=(const Lock&) { return *this; }
    Lock& operator=(Lock&&) noexcept { return *this; }
  };

  bool taken(const std::string& name) const;
  Place placeOf(const std::string& name) const;
  State& stateOf(Place at) const { return sources_[at.source].states[at.index]; }
  const ClassSource& sourceOf(Place at) const { return *sources_[at.source].classes; }
  void readWithFirstFrame(Place start) const;
  std::shared_ptr<const ClipClass> readOne(Place at) const;
  std::shared_ptr<const ClipClass> found(const std::string& name) const;
  void refuse(Place at, const std::shared_ptr<const ClipClass>& cls) const;
  void judgeWaiting() const;

  mutable std::map<std::string, std::shared_ptr<const ClipClass>> classes_;
  mutable std::vector<Source> sources_;
  mutable std::vector<std::shared_ptr<const ClipClass>> refused_;  // still pointed at, perhaps
  mutable std::vector<std::pair<Place, std::shared_ptr<const ClipClass>>> waiting_;  // read, not yet judged
  mutable int judging_ = 0;
  mutable std::uint64_t finds_ = 0;
  mutable Lock lock_;
};

struct Book {
  std::string dir;  // the application folder: clips, art and media trees
  BookInfo info;
  ClipLibrary library;
  SourcePos infoPos;
};

}  // namespace ebook
