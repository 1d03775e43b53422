/*
 * Holds at most one text field as the keyboard's target. set() stores it weakly, and typing, keys
 * and Tab look it up through field(), which gives null once the node is gone or off stage, so
 * input for it is dropped. Tab is not passed to the field but moves the focus.
 */
#include "platform/Focus.hpp"

#include <algorithm>
#include <vector>

#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {

void Focus::set(TextField* field) {
  Stage::Operation op(stage_);
  if (focus_.lock().get() == field) return;
  focus_ = field ? field->weak_from_this() : std::weak_ptr<Node>{};
  stage_.touch();
  // The focus is stored before the event, so a FocusIn handler already sees the new one.
  if (field) field->dispatch(Event::FocusIn, EventInfo{Event::FocusIn, field, field, stage_.pointerPos()});
}

TextField* Focus::field() const {
  auto n = focus_.lock();
  return n && n->onStage() ? n->asText() : nullptr;
}

void Focus::textInput(const std::string& utf8) {
  Stage::Operation op(stage_);
  if (TextField* f = field()) f->type(utf8);
}

void Focus::keyDown(Key key) {
  Stage::Operation op(stage_);
  if (key == Key::Tab) return moveToNextField();
  if (TextField* f = field()) f->key(key);
}

// To the next input field in drawing order, from the last back to the first.
void Focus::moveToNextField() {
  std::vector<TextField*> fields;
  std::vector<Node*> stack{&stage_.top()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->visible()) continue;
    if (TextField* t = n->asText(); t && t->isInput() && t->selectable()) fields.push_back(t);
    // Pushed in reverse so that the first child is popped first.
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  if (fields.empty()) return;
  // Without a focused field the search finds nothing, and Tab goes to the first field.
  auto it = std::find(fields.begin(), fields.end(), field());
  set(it == fields.end() || it + 1 == fields.end() ? fields.front() : *(it + 1));
}

}  // namespace ebook
