#pragma once

#include <map>
#include <string>
#include <utility>

#include "app/tools/check/Problem.hpp"

namespace ebook::check {

// Problems seen on many screens (a kit's text stands on every page) kept once per place and rule: the
// worst one seen, so the line says how bad it gets and where.
class WorstProblems {
 public:
  // `badness`: larger is worse.
  void add(const SourcePos& pos, const std::string& rule, double badness, std::string what);
  void appendTo(Problems& problems) const;

 private:
  std::map<std::pair<std::string, std::string>, std::pair<double, Problem>> worst_;
};

}  // namespace ebook::check
