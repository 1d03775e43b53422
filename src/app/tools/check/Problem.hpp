#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/ClipClass.hpp"

namespace ebook::check {

// One thing the book gets wrong, at the class or placement concerned.
struct Problem {
  SourcePos pos;
  std::string what;

  std::string str() const { return pos.str() + ": " + what; }
  friend bool operator<(const Problem& a, const Problem& b) {
    return std::tie(a.pos.file, a.pos.line, a.pos.column, a.what) < std::tie(b.pos.file, b.pos.line, b.pos.column, b.what);
  }
  friend bool operator==(const Problem& a, const Problem& b) { return a.str() == b.str(); }
};

using Problems = std::vector<Problem>;

}  // namespace ebook::check
