/*
 * Keeps one problem per position and rule, replaced only by a worse one; on a tie the earlier
 * stays. Problems are appended in key order, not as found.
 */
#include "app/tools/check/WorstProblems.hpp"

namespace ebook::check {

void WorstProblems::add(const SourcePos& pos, const std::string& rule, double badness, std::string what) {
  auto [it, fresh] = worst_.try_emplace({pos.str(), rule}, badness, Problem{pos, what});
  if (!fresh && badness > it->second.first) it->second = {badness, Problem{pos, std::move(what)}};
}

void WorstProblems::appendTo(Problems& problems) const {
  for (const auto& [key, entry] : worst_) problems.push_back(entry.second);
}

}  // namespace ebook::check
