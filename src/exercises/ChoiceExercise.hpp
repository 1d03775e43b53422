#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exercises/Exercise.hpp"

namespace ebook {

// A choice exercise: questions 1..N with choice areas `ch11`, `ch12` .. `ch122`. A click draws the
// question's selector around the chosen area; a check hides the selectors of wrong and unanswered
// questions and shows the wrong overlay at the try count, or shows the correct overlay and locks.
class ChoiceExercise : public Exercise {
 public:
  struct Row {
    std::vector<std::string> rightAns;  // per question, the right choice as one character
    std::string selectorClass;
    int selectorFrame = 3;
    OverlayPair overlays;
    unsigned choices = 2;
  };
  using Params = Row;
  static Row readParams(ParamReader& in);
  static KindContract contract(const Row& row);
  ChoiceExercise(Stage& stage, const ClipClass& cls, Row row);

 private:
  // The check button keeps its authored state, with no action, until the first choice is clicked.
  void setUpAnswers() override;  // init: no answers, the areas wired, fresh hidden selectors
  bool markAnswers() override;
  void lockAnswers() override;
  void clearAnswers() override;  // the selectors gone, try again inert until set-up

  void creatSelectors(unsigned question);
  void selectAnswer(const EventInfo& e);
  void removeAround();
  std::vector<Node*> choiceAreas() const;
  Node* selector(unsigned question) const;
  void hideSelector(unsigned question);

  Row row_;
  unsigned numOfQuestion = 0;
  unsigned numOfChoices = 0;
  std::vector<std::string> rightAns;
  std::vector<std::optional<std::string>> yourAns;  // by question number minus 1; empty until answered
};

}  // namespace ebook
