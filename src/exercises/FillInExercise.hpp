#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exercises/Exercise.hpp"

namespace ebook {

class TextField;

// A fill-in exercise: the pupil types short answers into the fields `inPut0`..; a check empties the
// wrong fields and shows the wrong overlay at the try count, or shows the correct overlay and locks
// the fields until try again.
class FillInExercise : public Exercise {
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

 private:
  void prepare() override { collectFields(); }
  void setUpAnswers() override;  // every field empty and selectable, the focus in the first
  bool markAnswers() override;   // the wrong fields emptied
  void lockAnswers() override;
  void clearAnswers() override;

  void onFocusIn(const EventInfo& e);
  void collectFields();
  bool isRight(std::size_t i) const;

  Row row_;
  std::vector<TextField*> wordArr;
  std::vector<std::string> answerArr;
};

}  // namespace ebook
