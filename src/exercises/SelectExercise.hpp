#pragma once

#include <string>
#include <vector>

#include "exercises/Exercise.hpp"

namespace ebook {

// A select exercise: choices `ch1`..`chM` toggle between frame 1 (not selected) and frame 2
// (selected). A check is right exactly when the selected choices are the right ones; otherwise the
// wrongly selected ones are cleared and the wrong overlay is shown at the try count.
class SelectExercise : public Exercise {
 public:
  struct Row {
    unsigned choices = 0;               // M
    std::vector<std::string> rightAns;  // names of the right choices
    bool setUpSound = false;
    OverlayPair overlays;
  };
  using Params = Row;
  static Row readParams(ParamReader& in);
  static KindContract contract(const Row& row);
  SelectExercise(Stage& stage, const ClipClass& cls, Row row);

 private:
  void prepare() override;       // the set-up sound, nothing selected
  void setUpAnswers() override;  // the choices wired; the check button as authored until a choice
  bool markAnswers() override;   // the wrong choices cleared, the right ones left selected
  void lockAnswers() override;
  void clearAnswers() override;  // every choice cleared

  void select(const EventInfo& e);
  std::vector<Clip*> choiceClips() const;
  Clip* choice(const std::string& name) const;
  bool isRight(const std::string& name) const;

  Row row_;
  unsigned numOfQuestion = 0;  // one more than the number of choices
  std::vector<std::string> rightAns;
  std::vector<std::string> yourAns;     // selected names, in the order of selection
  std::vector<std::string> yourAns_ch;  // during a check: the selected names found right
};

}  // namespace ebook
