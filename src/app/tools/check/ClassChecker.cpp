/*
 * Tests single expectations on the classes of a book: that a class exists, that a child or
 * instance stands on given frames and is of the right sort, or that the frame count fits. Callers
 * fetch a class and pass it on with a role, the phrase that names it in messages. Both child() and
 * instance() get their gaps from uncovered(), and a failed test ends in report(), which appends to
 * the shared problem list and lets checking go on.
 */
#include "app/tools/check/ClassChecker.hpp"

#include <algorithm>

namespace ebook::check {
namespace {

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

const ClipRef* clipOf(const Placement& p) { return std::get_if<ClipRef>(&p.content); }

const TextSpec* textOf(const Placement& p) { return std::get_if<TextSpec>(&p.content); }

std::string plural(int n, std::string_view word) { return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s"); }

}  // namespace

// The name enters needed_ before the lookup, so needed() is true for a missing class too, while
// checked_ takes just those found. Both are sets: a class asked for twice counts once, but a
// missing one is reported at each call.
const ClipClass* ClassChecker::need(const std::string& name, std::string_view role) {
  needed_.insert(name);
  const ClipClass* cls = find(name);
  if (!cls) {
    report(bookPos(), "class " + quoted(name) + " is missing: the logic uses it as " + std::string(role));
    return nullptr;
  }
  checked_.insert(name);
  return cls;
}

// Falls back to the start of book.yaml when the book's info has no file, so that a problem still
// has a position to print.
SourcePos ClassChecker::bookPos() const {
  if (!book_.infoPos.file.empty()) return book_.infoPos;
  return {FileName("book.yaml"), 1, 1};
}

template <class Match>
std::vector<int> ClassChecker::uncovered(const ClipClass& cls, FrameSpan range, Match match) const {
  // Clamped to the class's own frames. A range that starts beyond the last frame leaves the loop
  // nothing to visit and yields no gaps, so a class that is too short shows up in the frame count
  // tests, not here.
  const int last = std::min(range.lastOf(cls.frames), cls.frames);
  std::vector<int> missing;
  for (int f = range.first; f <= last; ++f) {
    bool found = false;
    for (const Layer& layer : cls.layers)
      for (const Placement& p : layer.items) found = found || (p.spans(f) && match(p));
    if (!found) missing.push_back(f);
  }
  return missing;
}

// The gaps make one message at the class, while the sort is checked on every placement of that
// name, also on those outside `frames`.
void ClassChecker::child(const ClipClass& cls, std::string_view role, const std::string& name, ChildSort sort,
                         FrameSpan frames) {
  const auto named = [&](const Placement& p) { return p.name == name; };
  const auto missing = uncovered(cls, frames, named);
  if (!missing.empty()) report(cls.pos, std::string(role) + " has no " + name + " on " + describeFrames(missing));
  for (const Layer& layer : cls.layers)
    for (const Placement& p : layer.items)
      if (named(p)) checkSort(p, role, sort);
}

void ClassChecker::childOfClass(const ClipClass& cls, std::string_view role, const std::string& name,
                                const std::string& className, FrameSpan frames) {
  child(cls, role, name, ChildSort::Clip, frames);
  // A placement of that name that is no clip has been reported by child() already, so it is passed
  // over here.
  for (const Layer& layer : cls.layers)
    for (const Placement& p : layer.items)
      if (const ClipRef* ref = clipOf(p); p.name == name && ref && ref->className != className)
        report(p.pos, name + " of " + std::string(role) + " must be a " + className + ", not a " + ref->className);
}

void ClassChecker::instance(const ClipClass& cls, std::string_view role, const std::string& className, FrameSpan frames) {
  const auto missing = uncovered(cls, frames, [&](const Placement& p) {
    const ClipRef* ref = clipOf(p);
    return ref && ref->className == className;
  });
  if (!missing.empty()) report(cls.pos, std::string(role) + " has no " + className + " on " + describeFrames(missing));
}

void ClassChecker::checkSort(const Placement& p, std::string_view role, ChildSort sort) {
  const std::string subject = p.name + " of " + std::string(role);
  const ClipRef* ref = clipOf(p);
  const TextSpec* text = textOf(p);
  switch (sort) {
    case ChildSort::Element: return;
    case ChildSort::Clip:
      if (!ref) report(p.pos, subject + " must be a clip (an instance of a class)");
      return;
    case ChildSort::Button: {
      if (!ref) return report(p.pos, subject + " must be a clip with 2 frames (normal and highlighted)");
      // A class the library lacks is not reported here, just a found one with fewer than 2 frames.
      const ClipClass* c = find(ref->className);
      if (c && c->frames < 2)
        report(p.pos, subject + " must have 2 frames (normal and highlighted): " + ref->className + " has " +
                          plural(c->frames, "frame"));
      return;
    }
    // Text and Input are both a TextSpec; the input flag tells them apart.
    case ChildSort::Text:
      if (!text || text->input) report(p.pos, subject + " must be a text");
      return;
    case ChildSort::Input:
      if (!text || !text->input) report(p.pos, subject + " must be an input field");
      return;
  }
}

void ClassChecker::framesAtLeast(const ClipClass& cls, std::string_view role, int frames, std::string_view why) {
  if (cls.frames < frames)
    report(cls.pos, std::string(role) + " has " + plural(cls.frames, "frame") + "; it needs at least " +
                        std::to_string(frames) + " (" + std::string(why) + ")");
}

void ClassChecker::framesExactly(const ClipClass& cls, std::string_view role, int frames, std::string_view why) {
  if (cls.frames != frames)
    report(cls.pos, std::string(role) + " has " + plural(cls.frames, "frame") + "; it needs " + std::to_string(frames) +
                        " (" + std::string(why) + ")");
}

}  // namespace ebook::check
