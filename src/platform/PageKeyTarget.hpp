#pragma once

namespace ebook {

class Node;

// What a presentation clicker's keys ask for while no text field has the focus.
enum class PageAction { Next, Back, Home };

// A clip whose buttons the page keys press: the innermost one shown that answers an action gets it.
class PageKeyTarget {
 public:
  // The button the action presses, or nullptr when this clip has none for it.
  virtual Node* pageKeyButton(PageAction action) const = 0;

 protected:
  ~PageKeyTarget() = default;
};

}  // namespace ebook
