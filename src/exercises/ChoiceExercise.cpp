/*
 * Turns clicks on named choice areas into recorded answers and compares them with the right ones.
 * Set-up builds the area names from question and choice numbers, and a click reads the numbers
 * back to find the answer's slot and the selector to move. The base class runs setUpAnswers on
 * frame 1, markAnswers at a check, lockAnswers once all are right, and clearAnswers then
 * setUpAnswers for try again. Questions count from 1 in names but from 0 in yourAns and rightAns.
 */
#include "exercises/ChoiceExercise.hpp"

#include <charconv>

#include "platform/Stage.hpp"

namespace ebook {
namespace {

constexpr ExerciseLooks kLooks{WrongFrame::TryCount, WhenSolved::Inert, AfterTryAgain::StateItHad};

std::string areaName(unsigned question, unsigned choice) {
  return "ch" + std::to_string(question) + std::to_string(choice);
}

struct Answer {
  unsigned question = 0;
  char choice = 0;
};

// Text that doesn't start with a digit leaves the value at 0, which selectAnswer rejects as a
// question number.
unsigned digits(std::string_view text) {
  unsigned value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The choice number is always one character, so "ch62" is question 6, choice 2 and "ch112" is
// question 11, choice 2.
std::optional<Answer> readAreaName(const std::string& name) {
  if (name.size() == 4) return Answer{digits(std::string_view(name).substr(2, 1)), name[3]};
  if (name.size() == 5) return Answer{digits(std::string_view(name).substr(2, 2)), name[4]};
  return std::nullopt;
}

}  // namespace

// The choice numbers are one character each, as the areas' names read them back.
ChoiceExercise::Row ChoiceExercise::readParams(ParamReader& in) {
  Row row;
  const int questions = in.integer("numOfQuestion", 1);
  row.choices = unsigned(in.optionalInteger("numOfChoices", 1, 2));
  row.rightAns = in.texts("rightAns");
  if (row.rightAns.size() != std::size_t(questions))
    in.misfit("rightAns", "'rightAns' has " + std::to_string(row.rightAns.size()) + " answers but 'numOfQuestion' is " +
                              std::to_string(questions));
  if (row.choices > 9) in.misfit("numOfChoices", "'numOfChoices' must be at most 9 (one digit names a choice)");
  for (std::size_t i = 0; i < row.rightAns.size(); ++i) {
    const std::string& a = row.rightAns[i];
    // The length is tested first, so a[0] is read from a one-character answer. With 4 choices, "5"
    // gives 5 > 4 and is refused, and "0" fails against '1'.
    if (a.size() != 1 || a[0] < '1' || unsigned(a[0] - '0') > row.choices)
      in.misfitItem("rightAns", i, "answer '" + a + "' is not a choice number from 1 to " + std::to_string(row.choices));
  }
  row.selectorClass = in.classRef("selectorClass", "", ParamReader::AnyKind::Yes);
  row.selectorFrame = in.integer("selectorFrame", 1);
  if (const ClipClass* selector = in.classNamed(row.selectorClass); selector && row.selectorFrame > selector->frames)
    in.misfit("selectorFrame", "'selectorFrame' " + std::to_string(row.selectorFrame) + " is past the last frame " +
                                   std::to_string(selector->frames) + " of " + row.selectorClass);
  row.overlays = readOverlayPair(in);
  return row;
}

KindContract ChoiceExercise::contract(const Row& row) {
  KindContract c = exerciseContract("choice exercise", row.overlays, kLooks);
  for (unsigned q = 1; q <= row.rightAns.size(); ++q)
    for (unsigned k = 1; k <= row.choices; ++k) {
      c.children.push_back({areaName(q, k), ChildSort::Element, FrameSpan::only(1), Control::Choose});
      // The areas differ from the Inert of kLooks: lockChoices takes the pointer from them but
      // leaves their hand cursor.
      c.children.back().whenSolved = WhenSolved::TakesNoPointer;
    }
  c.uses.push_back({row.selectorClass, "selector class", row.selectorFrame});
  return c;
}

// The later members read row_ because row has been moved from by then, so row_ must stay declared
// before them.
ChoiceExercise::ChoiceExercise(Stage& stage, const ClipClass& cls, Row row)
    : Exercise(stage, cls, row.overlays, kLooks.wrongFrame),
      row_(std::move(row)),
      numOfQuestion(static_cast<unsigned>(row_.rightAns.size())),
      numOfChoices(row_.choices),
      rightAns(row_.rightAns) {}

// The check button isn't touched here. After a failed check and try again it is still live, and a
// check with no new choice fails.
void ChoiceExercise::setUpAnswers() {
  yourAns.assign(numOfQuestion, std::nullopt);
  for (unsigned q = 1; q <= numOfQuestion; ++q) {
    for (unsigned c = 1; c <= numOfChoices; ++c) {
      Node* area = child(areaName(q, c));
      if (!area) continue;
      area->setPointerAsWhole(true);
      area->setHandCursor(true);
      area->on(Event::Click, this, &ChoiceExercise::selectAnswer);
      area->setTakesPointer(true);
    }
    creatSelectors(q);
  }
  setTryAgain(Liveness::Live);
}

// The selector waits hidden until a choice is clicked, and selector() finds it by this name. If
// create gives nothing, clicks are still recorded, without a frame around the area.
void ChoiceExercise::creatSelectors(unsigned question) {
  auto made = stage().create(row_.selectorClass);
  if (!made) return;
  made->showFrame(row_.selectorFrame);
  made->setPosition({0, 0});
  made->setVisible(false);
  made->setName("selector" + std::to_string(question));
  addChild(made);
}

void ChoiceExercise::selectAnswer(const EventInfo& e) {
  stage().log().write("hiiii");
  setCheck(Liveness::Live);
  Node* area = e.currentTarget;
  const auto answer = readAreaName(area->name());
  if (!answer || answer->question < 1 || answer->question > numOfQuestion) return;
  if (Node* frame = selector(answer->question)) {
    frame->setPosition({area->x(), area->y()});
    // A hidden node has no box to scale, so the selector is shown before it takes the area's size.
    frame->setVisible(true);
    frame->setWidth(area->width());
    frame->setHeight(area->height());
  }
  // A later click on the same question replaces its answer and moves the same selector. Clicking
  // ch62 stores "2" in yourAns[5].
  yourAns[answer->question - 1] = std::string(1, answer->choice);
}

// A wrong answer stays recorded although its selector is hidden, so checking again fails again.
bool ChoiceExercise::markAnswers() {
  bool allRight = true;
  for (unsigned k = 0; k < numOfQuestion; ++k) {
    // An unanswered question counts as wrong. The loop goes on after a wrong answer so that the
    // selectors of later wrong questions are hidden too.
    if (yourAns[k] && *yourAns[k] == rightAns[k]) continue;
    allRight = false;
    hideSelector(k + 1);
  }
  return allRight;
}

void ChoiceExercise::lockAnswers() { lockChoices(choiceAreas()); }

void ChoiceExercise::clearAnswers() {
  setTryAgain(Liveness::Inert);
  removeAround();
}

// Set-up adds new selectors under the same names, so the old ones must be gone before it runs
// again.
void ChoiceExercise::removeAround() {
  for (unsigned q = 1; q <= numOfQuestion; ++q)
    if (Node* frame = selector(q)) removeChild(frame);
}

// Missing areas are left out because lockChoices uses each pointer without a null test.
std::vector<Node*> ChoiceExercise::choiceAreas() const {
  std::vector<Node*> areas;
  for (unsigned q = 1; q <= numOfQuestion; ++q)
    for (unsigned c = 1; c <= numOfChoices; ++c)
      if (Node* area = child(areaName(q, c))) areas.push_back(area);
  return areas;
}

Node* ChoiceExercise::selector(unsigned question) const { return child("selector" + std::to_string(question)); }

void ChoiceExercise::hideSelector(unsigned question) {
  if (Node* frame = selector(question)) {
    frame->setPosition({0, 0});
    frame->setVisible(false);
  }
}

}  // namespace ebook
