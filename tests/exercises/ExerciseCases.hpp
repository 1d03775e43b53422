/*
 * Holds the expected data behind the parameterised exercise tests. In ExerciseBook.hpp, yamlOf
 * turns a row into a generated exercise class, and the tests then compare the run with that same
 * row. Overlay and selector names must be among those sharedYaml generates, numbered 1 to 4.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ebook::test {

// What each of the eighteen exercises is expected to be: one table per kind.

struct DragDropCase {
  std::string cls;
  // Items and targets are numbered from 0, so 3 pairs are drag0 to drag2 and drop0 to drop2; the
  // tests need at least 3.
  unsigned pairs;
  std::string good, wrong;
};

struct FillInCase {
  std::string cls;
  int maxChars;
  // One entry per input field: the 19 of kLetters make inPut0 to inPut18.
  std::vector<std::string> answers;
  std::string good, wrong;
};

struct ChoiceCase {
  std::string cls;
  // One digit, "1" or "2", per question; the number of entries sets the number of questions.
  std::vector<std::string> rightAns;
  std::string selectorClass;
  int selectorFrame;
  std::string areaClass;  // empty: plain clips
  std::string good, wrong;
  unsigned questions() const { return unsigned(rightAns.size()); }
};

struct SelectCase {
  std::string cls;
  unsigned choices;
  // Clip names between ch1 and the number in choices, not digits as in ChoiceCase.
  std::vector<std::string> rightAns;
  bool setUpSound;
  std::string choiceClass;  // empty: plain clips
  std::string good, wrong;
};

// gtest finds these by argument type, so they must stay in the structs' namespace; without them it
// would print a case as raw bytes.
inline void PrintTo(const DragDropCase& c, std::ostream* os) { *os << c.cls; }
inline void PrintTo(const FillInCase& c, std::ostream* os) { *os << c.cls; }
inline void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.cls; }
inline void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.cls; }

inline const std::vector<DragDropCase> kDragDrops{
    {"Symbol54copy2_237", 3, "Good4a", "Wrong4a"},  {"Symbol54copy_314", 10, "Good2a", "Wrong2a"},
    {"Symbol54copy2_329", 5, "Good2a", "Wrong2a"},  {"Symbol54copy4_336", 8, "Good2a", "Wrong2a"},
    {"Symbol54copy3_354", 6, "Good2a", "Wrong2a"},  {"Symbol54copy6_364", 4, "Good2a", "Wrong2a"},
    {"Symbol54c_uni11_203", 8, "Good1a", "Wrong1a"}};

inline const FillInCase kThermometers{"Symbol54copy21_229", 3, {"50", "40", "85"}, "Good4a", "Wrong4a"};
inline const FillInCase kLetters{
    "Symbol54copy23_193",
    1,
    {"a", "k", "b", "n", "a", "r", "l", "o", "e", "d", "u", "r", "h", "r", "a", "b", "s", "i", "l"},
    "Good3a",
    "Wrong3a"};
inline const std::vector<FillInCase> kFillIns{kThermometers, kLetters};

// Rows with 11 or 12 questions put two-digit question numbers in the area names; the last row
// alone has plain areas and selector frame 2.
inline const std::vector<ChoiceCase> kChoices{
    {"Symbol54copy9_243", {"2", "1", "2", "1", "2", "2"}, "Selector4a", 3, "Selector4a", "Good4a", "Wrong4a"},
    {"Symbol54copy9_223", {"1", "2", "2", "1", "2", "1"}, "Selector3a", 3, "Selector3a", "Good3a", "Wrong3a"},
    {"Symbol54copy2_238",
     {"2", "1", "2", "2", "1", "1", "2", "1", "2", "1", "2"},
     "Selector3a", 3, "Selector3a", "Good3a", "Wrong3a"},
    {"Symbol54copy3_370",
     {"1", "1", "2", "2", "1", "1", "1", "1", "1", "2", "1"},
     "Selector2a", 3, "Selector2a", "Good2a", "Wrong2a"},
    {"Symbol54copy9_uni1_217",
     {"2", "2", "2", "1", "1", "2", "1", "1", "1", "2", "2", "2"},
     "Selector1a", 2, "", "Good1a", "Wrong1a"}};

inline const std::vector<SelectCase> kSelects{
    {"Symbol54copy2_247", 4, {"ch1", "ch2", "ch4"}, true, "", "Good4a", "Wrong4a"},
    {"Symbol54copy7_202", 9, {"ch5", "ch9"}, false, "", "Good3a", "Wrong3a"},
    {"Symbol54copy7_un3_227", 12, {"ch1", "ch4", "ch5", "ch6", "ch7", "ch9", "ch10", "ch11"}, false, "", "Good3a", "Wrong3a"},
    {"Symbol54copy9_375", 14, {"ch1", "ch2", "ch3", "ch5", "ch9", "ch10", "ch13", "ch14"}, true, "choose21_unit2", "Good2a",
     "Wrong2a"}};

}  // namespace ebook::test
