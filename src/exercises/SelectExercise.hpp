#pragma once

#include <string>
#include <vector>

#include "exercises/ChoicePanel.hpp"

namespace ebook {

// A select exercise: choices `ch1`..`chM` toggle between frame 1 (not selected) and frame 2
// (selected). A check is right exactly when the selected choices are the right ones; otherwise the
// wrongly selected ones are cleared and the wrong overlay is shown at the try count.
class SelectExercise : public ChoicePanel {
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

 protected:
  void enteredFrame(int frame) override;
  void finalResult(const EventInfo& e) override;
  void PlayAgain(const EventInfo& e) override;

 private:
  void init();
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
