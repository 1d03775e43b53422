#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ClipClass.hpp"

namespace ebook {

// Every clip builds its first frame when it is created, so a class reached again through first-frame
// children would be built without end. Reports each such loop once, at the item that closes it.
class FirstFrameCycles {
 public:
  FirstFrameCycles(const ClipLibrary& library, std::vector<std::string>& errors) : library_(library), errors_(errors) {}

  void check();

 private:
  enum class State { Open, Done };

  void visit(const ClipClass& cls);
  void follow(const Placement& p);
  void report(const Placement& p, const ClipClass& target);

  const ClipLibrary& library_;
  std::vector<std::string>& errors_;
  std::unordered_map<const ClipClass*, State> state_;
  std::vector<const ClipClass*> path_;  // the classes being visited, outermost first
};

}  // namespace ebook
