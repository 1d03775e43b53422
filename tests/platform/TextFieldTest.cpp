/*
 * Types, presses keys and moves the pointer on a form with two input fields, then checks text,
 * caret, selection and focus. Input goes to the stage, which passes it to the focused field, so a
 * test first gives focus by click or by setFocus. Pointer tests turn a place in the text into an x
 * coordinate.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/Clip.hpp"
#include "platform/TextField.hpp"
#include "support/YamlBook.hpp"

namespace ebook {
namespace {

struct FocusCount {
  int gained = 0;
  void focusIn(const EventInfo&) { ++gained; }
};

// Field `a` takes three characters and spans y 0 to 40; `b` has no limit given and spans y 100 to
// 140. Pointer heights of 20 and 120 therefore choose between them.
struct TextFieldTest : ::testing::Test {
  Book book = test::bookFromYaml("Form", R"(
class: Form
layers:
  - items:
      - {name: inPut0, input: {x: 0, y: 0, w: 100, h: 40, max: 3}}
      - {name: inPut1, input: {x: 0, y: 100, w: 100, h: 40}}
)");
  ClipRegistry none;
  ScriptedSession s{book, none};
  Clip& form = s.start();
  TextField& a = *form.child("inPut0")->asText();
  TextField& b = *form.child("inPut1")->asText();
};

TEST_F(TextFieldTest, TypingStopsAtTheLimitAndEditsAtTheCaret) {
  s.stage().setFocus(&a);
  s.stage().textInput("5 0 7");
  EXPECT_EQ(a.text(), "5 0");
  const std::vector<std::pair<Key, std::string>> edits{
      {Key::Home, "5 0"}, {Key::Delete, " 0"}, {Key::End, " 0"}, {Key::Backspace, " "}, {Key::Left, " "}};
  for (auto& [key, text] : edits) {
    s.stage().keyDown(key);
    EXPECT_EQ(a.text(), text);
  }
  // The caret stands before the remaining space, so both characters go in ahead of it. It then
  // counts 2 although `é` takes two bytes in UTF-8: positions are characters.
  s.stage().textInput("é4");
  EXPECT_EQ(a.text(), "é4 ");
  EXPECT_EQ(a.caret(), 2u);
}

TEST_F(TextFieldTest, FocusComesByPointerOrCodeAndFiresOnce) {
  FocusCount count;
  b.on(Event::FocusIn, &count, &FocusCount::focusIn);
  s.click(b);
  s.click(b);
  EXPECT_EQ(s.stage().focus(), &b);
  EXPECT_EQ(count.gained, 1);
  // `b` is the last field, so Tab wraps round to `a`.
  s.stage().keyDown(Key::Tab);
  EXPECT_EQ(s.stage().focus(), &a);
  s.stage().setFocus(&b);
  EXPECT_EQ(count.gained, 2);
}

// The headless measurer gives every character half the font size, so places between characters are
// known: the text starts kInputPadding inside the box.
struct Places {
  double charWidth;
  // Fractions fall inside a character, and the caret goes to the nearer gap: 1.4 gives 1 and 2.6
  // gives 3.
  double at(double place) const { return kInputPadding + place * charWidth; }
};

TEST_F(TextFieldTest, ThePointerPlacesTheCaretAndDraggingSelectsWhatTypingReplaces) {
  const Places x{b.spec().style.size / 2};
  Stage& st = s.stage();
  b.setText("cat");
  st.pointerDown({x.at(1.4), 120});
  EXPECT_EQ(st.focus(), &b);
  EXPECT_EQ(b.caret(), 1u);
  EXPECT_FALSE(b.hasSelection());
  st.pointerMove({x.at(2.6), 120});
  st.pointerUp({x.at(2.6), 120});
  EXPECT_EQ(b.anchor(), 1u);
  EXPECT_EQ(b.caret(), 3u);
  // The selection from 1 to 3 is `at`, so typing replaces it and `cat` becomes `co`.
  st.textInput("o");
  EXPECT_EQ(b.text(), "co");
  EXPECT_EQ(b.caret(), 2u);

  st.pointerDown({x.at(0.2), 120});
  st.pointerMove({99, 120});  // beyond the text: its end
  st.pointerUp({99, 120});
  st.keyDown(Key::Backspace);
  EXPECT_EQ(b.text(), "");

  a.setText("507");  // a full field of three: a selected character can be typed over
  st.pointerDown({x.at(0), 20});
  st.pointerMove({x.at(1), 20});
  st.pointerUp({x.at(1), 20});
  // The 6 replaces the selected 5, which fills the field again, so the 8 is refused.
  st.textInput("68");
  EXPECT_EQ(a.text(), "607");
  st.pointerMove({x.at(3), 20});
  EXPECT_EQ(a.caret(), 1u) << "moving without the button held selects nothing";
}

TEST_F(TextFieldTest, ASecondPressSoonAfterSelectsTheWordThere) {
  const Places x{b.spec().style.size / 2};
  b.setText("red fox");
  // Place 5.3 lies in `fox`, which runs from 4 to 7.
  const Point onFox{x.at(5.3), 120};
  s.clickAt(onFox);
  s.advance(600);
  s.clickAt(onFox);
  EXPECT_FALSE(b.hasSelection()) << "too slow for a double press";
  s.advance(200);
  s.clickAt(onFox);
  EXPECT_EQ(b.anchor(), 4u);
  EXPECT_EQ(b.caret(), 7u);
  s.stage().textInput("cat");
  EXPECT_EQ(b.text(), "red cat");
  s.advance(200);
  s.clickAt({x.at(3.4), 120});
  s.clickAt({x.at(3.4), 120});
  EXPECT_EQ(b.anchor(), 3u) << "between words the space is the word";
  EXPECT_EQ(b.caret(), 4u);
}

TEST_F(TextFieldTest, AScriptTypesTheRestOfItsLineSpacesIncluded) {
  s.stage().setFocus(&b);
  std::ostringstream out;
  // One space ends the command word and the carriage return is dropped; the other spaces are
  // typed.
  ASSERT_TRUE(s.runLine("type  5 0 \r", out));
  EXPECT_EQ(b.text(), " 5 0 ");
}

TEST_F(TextFieldTest, ANonSelectableFieldTakesNeitherFocusNorTyping) {
  b.setSelectable(false);
  b.setText("cat");
  const Places x{b.spec().style.size / 2};
  s.clickAt({x.at(1), 120});
  EXPECT_EQ(s.stage().focus(), nullptr);
  // setText left the caret at the end; a click that counted would have moved it to 1.
  EXPECT_EQ(b.caret(), 3u) << "the pointer cannot place its caret";
  s.stage().setFocus(&b);
  s.stage().textInput("x");
  EXPECT_EQ(b.text(), "cat");
}

}  // namespace
}  // namespace ebook
