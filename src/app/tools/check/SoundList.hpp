#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/tools/check/Problem.hpp"

namespace ebook::check {

// One request of a sound by the running book: the button, page or effect that plays it.
struct SoundUse {
  std::string path;
  std::string text;  // what it speaks, or "(effect: ...)"
  SourcePos pos;     // the placement or class that makes the request
  std::string who;   // "read2 of <panel class> on page 3 of <navigator class>"
};

struct SoundEntry {
  SoundUse first;  // the first request found; later ones with the same text add nothing
  bool present = false;
};

// Every sound path the book can request, once each, with the text it speaks.
class SoundList {
 public:
  // Two requests of one path that speak different texts are a problem: one file cannot say both.
  void add(SoundUse use, Problems& problems);
  // Looks for each file under `bookDir`; a missing one is a problem at its first request.
  void markPresence(const std::string& bookDir, Problems& problems);

  const std::map<std::string, SoundEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, SoundEntry> entries_;
};

// "(effect: pop)": the text of a sound that is made, not spoken.
std::string effectText(const std::string& effect);
// The effect a text names ("pop" for "(effect: pop)"), empty for spoken texts.
std::string effectName(const std::string& text);

}  // namespace ebook::check
