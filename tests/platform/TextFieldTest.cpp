#include <gtest/gtest.h>

#include "platform/Clip.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

struct FocusCount {
  int gained = 0;
  void focusIn(const EventInfo&) { ++gained; }
};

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
  s.stage().keyDown(Key::Tab);
  EXPECT_EQ(s.stage().focus(), &a);
  s.stage().setFocus(&b);
  EXPECT_EQ(count.gained, 2);
}

TEST_F(TextFieldTest, ANonSelectableFieldTakesNeitherFocusNorTyping) {
  b.setSelectable(false);
  s.click(b);
  EXPECT_EQ(s.stage().focus(), nullptr);
  s.stage().setFocus(&b);
  s.stage().textInput("x");
  EXPECT_EQ(b.text(), "");
}

}  // namespace
}  // namespace ebook
