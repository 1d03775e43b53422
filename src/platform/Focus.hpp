#pragma once

#include <memory>
#include <string>

#include "platform/Event.hpp"

namespace ebook {

class Node;
class Stage;
class TextField;

// The keyboard focus: the input field that takes typing and keys, and Tab's order through the fields.
class Focus {
 public:
  explicit Focus(Stage& stage) : stage_(stage) {}

  void set(TextField* field);
  TextField* field() const;  // nullptr when none, or when the focused field left the stage
  void textInput(const std::string& utf8);
  void keyDown(Key key);

 private:
  void moveToNextField();

  Stage& stage_;
  std::weak_ptr<Node> focus_;
};

}  // namespace ebook
