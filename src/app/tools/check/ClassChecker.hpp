#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/tools/check/FrameRange.hpp"
#include "platform/KindContract.hpp"
#include "app/tools/check/Problem.hpp"
#include "platform/ClipClass.hpp"

namespace ebook::check {

// The expectations of the logic on authored classes, each failed one reported at the class or at the
// placement concerned.
class ClassChecker {
 public:
  ClassChecker(const Book& book, Problems& out) : book_(book), out_(out) {}

  const Book& book() const { return book_; }
  const ClipLibrary& library() const { return book_.library; }
  const ClipClass* find(const std::string& name) const { return book_.library.find(name); }
  // The class the logic needs (counted as checked), or nullptr after reporting it missing.
  const ClipClass* need(const std::string& name, std::string_view role);
  std::size_t checkedCount() const { return checked_.size(); }
  // Whether need() was asked for `name`, present or not.
  bool needed(const std::string& name) const { return needed_.count(name) > 0; }

  // `name` stands on every frame of `frames` of `cls` and is of the wanted sort. `role` names the
  // class in messages ("panel <class>").
  void child(const ClipClass& cls, std::string_view role, const std::string& name, ChildSort sort, FrameSpan frames);
  // Like child(), and the child is an instance of `className`.
  void childOfClass(const ClipClass& cls, std::string_view role, const std::string& name, const std::string& className,
                    FrameSpan frames);
  // An instance of `className`, named or not, stands on `frames`.
  void instance(const ClipClass& cls, std::string_view role, const std::string& className, FrameSpan frames);
  void framesAtLeast(const ClipClass& cls, std::string_view role, int frames, std::string_view why);
  void framesExactly(const ClipClass& cls, std::string_view role, int frames, std::string_view why);

  void report(const SourcePos& pos, std::string what) { out_.push_back({pos, std::move(what)}); }
  // Where problems of the book as a whole are reported.
  SourcePos bookPos() const;

 private:
  // Frames of `range` (within the class) on which no placement accepted by `match` stands.
  template <class Match>
  std::vector<int> uncovered(const ClipClass& cls, FrameSpan range, Match match) const;
  void checkSort(const Placement& p, std::string_view role, ChildSort sort);

  const Book& book_;
  Problems& out_;
  std::set<std::string> checked_;
  std::set<std::string> needed_;
};

}  // namespace ebook::check
