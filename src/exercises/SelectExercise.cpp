/*
 * Keeps the selection twice, as the frame each choice shows and as the names in yourAns, and the
 * two must change together. The set-up wires the choices to select, which toggles one choice in
 * both places. A check compares the names with rightAns and keeps just the right ones, so the next
 * check starts from those. Try again empties both.
 */
#include "exercises/SelectExercise.hpp"

#include <algorithm>
#include <utility>

#include "names/MediaPaths.hpp"
#include "platform/Stage.hpp"

namespace ebook {
namespace {

enum class Look { Clear = 1, Selected = 2 };

constexpr ExerciseLooks kLooks{WrongFrame::TryCount, WhenSolved::Inert, AfterTryAgain::StateItHad};

std::string choiceName(unsigned i) { return "ch" + std::to_string(i); }

void show(Clip* choice, Look look) {
  if (choice) choice->showFrame(static_cast<int>(look));
}

}  // namespace

SelectExercise::Row SelectExercise::readParams(ParamReader& in) {
  Row row;
  row.choices = unsigned(in.integer("choices", 1));
  row.rightAns = in.texts("rightAns");
  for (std::size_t i = 0; i < row.rightAns.size(); ++i) {
    const std::string& name = row.rightAns[i];
    // The tests run left to right and each guards the next: std::stoul sees one to five digits, so
    // it can neither throw nor overflow. "ch0" and "ch01" are refused because choiceName never
    // builds such a name for a choice.
    const bool isChoice = name.starts_with("ch") && name.size() > 2 && name[2] != '0' &&
                          name.find_first_not_of("0123456789", 2) == std::string::npos && name.size() < 8 &&
                          unsigned(std::stoul(name.substr(2))) <= row.choices;
    if (!isChoice)
      in.misfitItem("rightAns", i, "'" + name + "' is not a choice from ch1 to ch" + std::to_string(row.choices));
  }
  row.setUpSound = in.optionalFlag("setUpSound", false);
  row.overlays = readOverlayPair(in);
  return row;
}

KindContract SelectExercise::contract(const Row& row) {
  KindContract c = exerciseContract("select exercise", row.overlays, kLooks);
  for (unsigned k = 1; k <= row.choices; ++k) {
    c.children.push_back({choiceName(k), ChildSort::Button, FrameSpan::only(1), Control::Choose});
    c.children.back().whenSolved = WhenSolved::TakesNoPointer;
  }
  if (row.setUpSound) {
    KindSound setUp = KindSound::effect(std::string(media::kSelectSetUp), "select set-up");
    setUp.source = KindSound::Text::Narration;  // its text, when the class gives one on frame 1
    setUp.frame = 1;
    c.sounds.push_back(std::move(setUp));
  }
  return c;
}

// The base takes row.overlays before row is moved from, and row_ is declared ahead of the two
// members filled from it, so that order must stay. With 4 choices numOfQuestion is 5, the
// exclusive end of the loops.
SelectExercise::SelectExercise(Stage& stage, const ClipClass& cls, Row row)
    : Exercise(stage, cls, row.overlays, kLooks.wrongFrame),
      row_(std::move(row)),
      numOfQuestion(row_.choices + 1),
      rightAns(row_.rightAns) {}

void SelectExercise::prepare() {
  if (row_.setUpSound) stage().sound().play(std::string(media::kSelectSetUp));
  yourAns.clear();
  yourAns_ch.clear();
}

void SelectExercise::setUpAnswers() {
  for (unsigned c = 1; c < numOfQuestion; ++c) {
    Node* node = child(choiceName(c));
    if (!node) continue;
    node->on(Event::Click, this, &SelectExercise::select);
    node->setHandCursor(true);
    node->setTakesPointer(true);
  }
  setTryAgain(Liveness::Live);
}

// Clearing a choice makes the check button live just as selecting one does.
void SelectExercise::select(const EventInfo& e) {
  Clip* clicked = e.currentTarget->asClip();
  if (!clicked) return;
  // The frame on show decides the direction of the toggle, so a choice moved to another frame
  // elsewhere must also be added to or dropped from yourAns.
  if (clicked->currentFrame() == 1) {
    show(clicked, Look::Selected);
    yourAns.push_back(clicked->name());
  } else {
    show(clicked, Look::Clear);
    std::erase(yourAns, clicked->name());
  }
  setCheck(Liveness::Live);
}

// With ch1 and ch3 right, selecting ch1 alone passes the loop, but 1 name against 2 makes the
// check wrong and ch1 stays selected. Selecting ch1 and ch2 matches in number, but ch2 fails in
// the loop and is cleared. An empty selection is wrong whenever rightAns has names.
bool SelectExercise::markAnswers() {
  stage().log().write("hiii");
  bool allRight = true;
  for (const std::string& name : yourAns) {
    if (isRight(name)) {
      yourAns_ch.push_back(name);
    } else {
      show(choice(name), Look::Clear);
      allRight = false;
    }
  }
  stage().log().write("yourAns_ch");
  // Counted before the wrong names are dropped, so a right set plus a wrong choice is wrong.
  if (yourAns.size() != rightAns.size()) allRight = false;
  // Leaves the right names as the selection and yourAns_ch empty, which the next check relies on
  // because it only appends.
  yourAns = std::exchange(yourAns_ch, {});
  if (!allRight)
    for (const std::string& name : yourAns) show(choice(name), Look::Selected);
  return allRight;
}

void SelectExercise::lockAnswers() {
  const auto clips = choiceClips();
  lockChoices({clips.begin(), clips.end()});
}

void SelectExercise::clearAnswers() {
  stage().sound().stopAll();
  for (Clip* c : choiceClips()) show(c, Look::Clear);
  setTryAgain(Liveness::Inert);
  yourAns.clear();
  yourAns_ch.clear();
}

std::vector<Clip*> SelectExercise::choiceClips() const {
  std::vector<Clip*> clips;
  for (unsigned c = 1; c < numOfQuestion; ++c)
    if (Clip* clip = choice(choiceName(c))) clips.push_back(clip);
  return clips;
}

// Gives null when the child is absent or not a clip; show ignores null, and choiceClips leaves
// such a choice out.
Clip* SelectExercise::choice(const std::string& name) const {
  Node* node = child(name);
  return node ? node->asClip() : nullptr;
}

bool SelectExercise::isRight(const std::string& name) const {
  return std::find(rightAns.begin(), rightAns.end(), name) != rightAns.end();
}

}  // namespace ebook
