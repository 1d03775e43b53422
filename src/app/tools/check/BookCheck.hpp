#pragma once

#include "app/tools/check/Problem.hpp"
#include "app/tools/check/SoundList.hpp"
#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"

namespace ebook::check {

struct CheckResult {
  Problems problems;  // sorted by position
  std::size_t classesChecked = 0;
  SoundList sounds;
};

// Checks every class the logic binds against what the logic expects of it, then walks the running book
// for every sound it can request. With `lookForFiles`, a sound file missing beside the book is a problem.
CheckResult checkBook(const Book& book, const ClipRegistry& registry, bool lookForFiles);

}  // namespace ebook::check
