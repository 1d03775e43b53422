#pragma once

#include <string>
#include <vector>

#include "platform/ClipClass.hpp"
#include "platform/Graphic.hpp"
#include "platform/Stage.hpp"

namespace ebook {
class TextField;
class TextPainter;
}

namespace ebook::check {

// What a screen shows, in the order it is painted: its shapes (the boxes texts stand in) and its
// static texts, each with where the book placed it, laid out by the renderer's text painter (the
// e-book's font, sizes and wrapping).
class ScreenTexts {
 public:
  struct Shown {
    const Node* node = nullptr;
    SourcePos pos;       // the placement that made it (its class, for a node made by code)
    Rect stage;          // its box on the stage: a text's laid-out lines, a shape's outline
    std::size_t order;   // paint order
    double alpha = 1;    // its own and its ancestors' opacity
    double brightness = 0;  // product of the ancestors' colour adjustments, as 1 + b
  };
  struct Text : Shown {
    const TextField* field = nullptr;
    Rect local;  // its laid-out lines in its own space
    Rect ink;    // its letters on the stage
    // With a wrap width: its widest word laid out alone (the renderer breaks a word wider than the
    // width across lines).
    std::string widestWord;
    double widestWordWidth = 0;
    // Drawn at less than half the opacity of its colour: a shadow or a glow under another text, not
    // a text to read.
    bool decoration = false;
  };
  struct Box : Shown {
    ShapeSpec::Kind kind;
    Rect inner;  // inside its outline's stroke
  };

  ScreenTexts(Stage& stage, TextPainter& painter);
  const std::vector<Text>& texts() const { return texts_; }
  // The topmost box painted before `text` whose area holds where the text starts (its middle when it
  // is centred), or nullptr when the text stands on the page itself.
  const Box* boxUnder(const Text& text) const;
  // Where a node came from in the book.
  static SourcePos posOf(const Node& node);

 private:
  void collect(Node& node, double alpha, double brightness);
  void findWidestWord(Text& text);

  TextPainter& painter_;
  std::vector<Text> texts_;
  std::vector<Box> boxes_;
  std::size_t order_ = 0;
};

// A text's words for a message, cut short: `"Let's find out how…"`.
std::string quotedText(const std::string& value);

}  // namespace ebook::check
