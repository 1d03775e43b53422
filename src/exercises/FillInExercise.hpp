#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exercises/ExerciseOverlays.hpp"
#include "platform/Clip.hpp"

namespace ebook {

class TextField;

// A fill-in exercise: the pupil types short answers into the fields `inPut0`..; a check empties the
// wrong fields and shows the wrong overlay at the try count, or shows the correct overlay and locks
// the fields until try again.
class FillInExercise : public Clip {
 public:
  struct Row {
    int maxChars = 0;
    std::vector<std::string> answers;  // lower case, one per field in index order
    OverlayPair overlays;
  };
  using Params = Row;
  static Row readParams(ParamReader& in);
  static KindContract contract(const Row& row);
  FillInExercise(Stage& stage, const ClipClass& cls, Row row);

  // The text without the white space at its start and at its end (ASCII and Unicode white space).
  static std::string trim(std::string_view text);

 protected:
  void enteredFrame(int frame) override;

 private:
  void init();
  void onFocusIn(const EventInfo& e);
  void checkWords(const EventInfo& e);
  void fillTextfeild();
  void removeFeedback(const EventInfo& e);
  void removegood(const EventInfo& e);
  void playAgain(const EventInfo& e);

  void collectFields();
  bool isRight(std::size_t i) const;
  void lockFields();

  Row row_;
  std::vector<TextField*> wordArr;
  std::vector<std::string> answerArr;
  ExerciseOverlays overlays_;
};

}  // namespace ebook
