#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"

namespace ebook {
class Node;
}

namespace ebook::check {

enum class Kind {
  Plain,
  Shell,
  Navigator,
  SubPages,
  TimedReturn,
  Panel,
  WordReader,
  CorrectOverlay,
  WrongOverlay,
  DragDrop,
  FillIn,
  Choice,
  Select,
};

// The kind of behaviour a running node has, read from the logic's own classes.
Kind kindOf(Node& node);

// The kind the registry gives each class it binds that the book has, found by making one instance of
// each: the registry is the one place that knows which class has which behaviour.
class BoundKinds {
 public:
  BoundKinds(const Book& book, const ClipRegistry& registry);
  Kind of(const std::string& className) const;
  std::vector<std::string> classesOf(Kind kind) const;

 private:
  std::map<std::string, Kind> kinds_;
};

}  // namespace ebook::check
