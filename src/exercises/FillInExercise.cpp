#include "exercises/FillInExercise.hpp"

#include <array>
#include <cctype>

#include "platform/Stage.hpp"
#include "platform/TextField.hpp"

namespace ebook {
namespace {

// White space other than ASCII, in UTF-8: NEL, no-break space, ogham space, the spaces U+2000..U+200A,
// line and paragraph separators, narrow no-break space, medium mathematical space, ideographic space.
constexpr std::array<std::string_view, 19> kWideSpaces{
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

constexpr ExerciseLooks kLooks{WrongFrame::TryCount, WhenSolved::TakesNoPointer, AfterTryAgain::StateAfterSetUp};

std::string fieldName(std::size_t i) { return "inPut" + std::to_string(i); }

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Length of the white-space character that `text` starts with, or 0.
std::size_t leadingSpace(std::string_view text) {
  if (!text.empty() && isAsciiSpace(text.front())) return 1;
  for (std::string_view space : kWideSpaces)
    if (text.starts_with(space)) return space.size();
  return 0;
}

std::size_t trailingSpace(std::string_view text) {
  if (!text.empty() && isAsciiSpace(text.back())) return 1;
  for (std::string_view space : kWideSpaces)
    if (text.ends_with(space)) return space.size();
  return 0;
}

// The expected answers are ASCII, so ASCII lower case is all the matching needs.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

FillInExercise::Row FillInExercise::readParams(ParamReader& in) {
  Row row;
  row.maxChars = in.integer("maxChars", 1);
  row.answers = in.texts("answers");
  if (row.answers.empty()) in.misfit("answers", "'answers' must give at least one answer");
  for (std::size_t i = 0; i < row.answers.size(); ++i) {
    const std::string& answer = row.answers[i];
    if (answer != lowerCase(answer))
      in.misfitItem("answers", i, "answer '" + answer + "' has capitals, but answers are matched in lower case");
    else if (answer != trim(answer) || answer.empty())
      in.misfitItem("answers", i, "answer '" + answer + "' starts or ends with white space, which a check cuts off");
    else if (answer.size() > std::size_t(row.maxChars))
      in.misfitItem("answers", i, "answer '" + answer + "' is longer than 'maxChars' " + std::to_string(row.maxChars));
  }
  row.overlays = readOverlayPair(in);
  return row;
}

KindContract FillInExercise::contract(const Row& row) {
  KindContract c = exerciseContract("fill-in exercise", row.overlays, kLooks);
  for (std::size_t i = 0; i < row.answers.size(); ++i) {
    c.children.push_back({fieldName(i), ChildSort::Input, FrameSpan::only(1), Control::Type});
    c.children.back().whenSolved = WhenSolved::TakesNoTyping;
  }
  c.focusAfterSetUp = fieldName(0);
  return c;
}

FillInExercise::FillInExercise(Stage& stage, const ClipClass& cls, Row row)
    : Exercise(stage, cls, row.overlays, kLooks.wrongFrame), row_(std::move(row)) {}

std::string FillInExercise::trim(std::string_view text) {
  while (std::size_t n = leadingSpace(text)) text.remove_prefix(n);
  while (std::size_t n = trailingSpace(text)) text.remove_suffix(n);
  return std::string(text);
}

// A field with a missing name is left out; the book checker reports the missing name.
void FillInExercise::collectFields() {
  wordArr.clear();
  answerArr.clear();
  for (std::size_t i = 0; i < row_.answers.size(); ++i) {
    Node* node = child(fieldName(i));
    TextField* field = node ? node->asText() : nullptr;
    if (!field) continue;
    wordArr.push_back(field);
    answerArr.push_back(row_.answers[i]);
  }
}

void FillInExercise::setUpAnswers() {
  for (TextField* field : wordArr) {
    field->setInput(true);
    field->on(Event::FocusIn, this, &FillInExercise::onFocusIn);
    field->setMaxChars(row_.maxChars);
    field->setSelectable(true);
    field->setText("");
  }
  if (!wordArr.empty()) stage().setFocus(wordArr.front());
  wireCheck(Wiring::On);
  if (Node* check = checkButton()) {
    check->setTakesClicks(Node::Clicks::Taken);
    check->setHandCursor(true);
  }
  wireTryAgain(Wiring::On);
  if (Node* again = tryAgainButton()) {
    again->setTakesPointer(true);
    again->setHandCursor(true);
  }
}

void FillInExercise::onFocusIn(const EventInfo&) {
  if (Node* check = checkButton()) {
    check->setHandCursor(true);
    check->setTakesClicks(Node::Clicks::Taken);
  }
}

// White space inside the answer stays and makes it wrong; only case and the ends are forgiven.
bool FillInExercise::isRight(std::size_t i) const { return trim(lowerCase(wordArr[i]->text())) == answerArr[i]; }

bool FillInExercise::markAnswers() {
  bool allRight = true;
  for (std::size_t i = 0; i < wordArr.size(); ++i) {
    if (isRight(i)) continue;
    allRight = false;
    wordArr[i]->setText("");
  }
  return allRight;
}

// A locked field takes no typing even if it keeps the keyboard focus, since it is not selectable.
void FillInExercise::lockAnswers() {
  Node* again = tryAgainButton();
  if (again) again->setVisible(true);
  if (Node* check = checkButton()) check->setTakesClicks(Node::Clicks::Refused);
  if (again) {
    again->setTakesPointer(true);
    again->setHandCursor(true);
  }
  for (TextField* field : wordArr) {
    field->setSelectable(false);
    field->off(Event::FocusIn, this, &FillInExercise::onFocusIn);
  }
}

// Set-up then empties every field, makes it selectable and puts the focus back in the first one.
void FillInExercise::clearAnswers() {
  if (Node* check = checkButton()) check->setVisible(true);
  wireCheck(Wiring::Off);
  if (Node* check = checkButton()) check->setTakesClicks(Node::Clicks::Taken);
  wireTryAgain(Wiring::Off);
}

}  // namespace ebook
