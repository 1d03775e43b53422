#pragma once

#include <string>

#include "platform/Event.hpp"
#include "platform/Graphic.hpp"
#include "platform/Node.hpp"

namespace ebook {

// Where a placed caret leaves the selection's other end.
enum class Selection { Collapse, Extend };

// A text on the page, or an input field the pupil types into. Static texts are part of their parent's
// drawn area; input fields are pointer targets of their own and take the keyboard focus.
class TextField : public Node {
 public:
  TextField(Stage& stage, TextSpec spec);
  TextField* asText() override { return this; }

  const TextSpec& spec() const { return spec_; }
  const std::string& text() const { return spec_.value; }
  void setText(std::string text);

  bool isInput() const { return spec_.input; }
  void setInput(bool on);
  bool selectable() const { return selectable_; }
  void setSelectable(bool on) { selectable_ = on; changed(); }
  int maxChars() const { return spec_.maxChars; }
  void setMaxChars(int n) { spec_.maxChars = n; }
  std::size_t caret() const { return caret_; }  // in characters (UTF-8 code points)
  // The other end of the selection, which runs between it and the caret; equal to the caret when
  // nothing is selected.
  std::size_t anchor() const { return anchor_; }
  bool hasSelection() const { return anchor_ != caret_; }
  // The pointer at `local` (this field's space): the caret goes to the nearest place between two
  // characters; Extend makes the selection run from the anchor to there.
  void placeCaret(Point local, Selection selection);
  // Selects the word (the run of characters between spaces) at `local`, or the spaces there.
  void selectWordAt(Point local);

  // Keyboard input while focused; a field that is not an editable, selectable input takes none.
  void type(const std::string& utf8);
  void key(Key k);

  // The text's box in local space, measured by the stage's measurer once per text.
  Rect ownBounds() const override;
  bool ownContains(Point p) const override { return ownBounds().contains(p); }
  void takePalette(const Palette& outer) override;

 private:
  bool acceptsTyping() const;
  std::size_t caretAt(double localX) const;
  bool eraseSelection();
  TextSpec spec_;
  bool selectable_ = true;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  mutable Rect measured_;
};

}  // namespace ebook
