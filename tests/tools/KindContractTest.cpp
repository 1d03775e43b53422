#include <gtest/gtest.h>

#include <algorithm>

#include "app/tools/check/BookCheck.hpp"
#include "content/BookContracts.hpp"
#include "platform/Clip.hpp"
#include "platform/ScriptedSession.hpp"
#include "support/TestBook.hpp"

namespace ebook {
namespace {

// What the exercises answer with, as the course describes them, against their contracts and against
// what the running logic wires.
struct Expected {
  const char* exercise;
  std::size_t answered;  // children the pupil answers with
  const char* first;
  const char* last;
  const char* selector;
  int selectorFrame;
};

const Expected kExpected[] = {
    {"Symbol54copy_314", 10, "drag0", "drag9", "", 0},                     // ten pairs: the items are dragged
    {"Symbol54copy23_193", 19, "inPut0", "inPut9", "", 0},                 // 19 one-letter fields
    {"Symbol54copy9_uni1_217", 24, "ch101", "ch92", "Selector1a", 2},      // 12 questions of 2 choices
    {"Symbol54copy3_370", 22, "ch101", "ch92", "Selector2a", 3},
    {"Symbol54copy9_375", 14, "ch1", "ch9", "", 0},                        // choices ch1 to ch14
};

bool answers(const ChildNeed& c) {
  return c.control == Control::Drag || c.control == Control::Type || c.control == Control::Choose;
}

bool wired(const Node& n) {
  return n.listenerCount(Event::Press) + n.listenerCount(Event::Click) + n.listenerCount(Event::FocusIn) > 0;
}

class ExerciseContract : public testing::TestWithParam<Expected> {};

TEST_P(ExerciseContract, NamesTheChildrenAndSelectorsTheRunningLogicUses) {
  const Expected& e = GetParam();
  const BookContracts contracts(test::sampleBook().library, test::registry());
  const KindContract* k = contracts.of(e.exercise);
  ASSERT_NE(k, nullptr);
  std::vector<std::string> named;
  for (const ChildNeed& c : k->children)
    if (answers(c)) named.push_back(c.name);
  std::sort(named.begin(), named.end());
  ASSERT_EQ(named.size(), e.answered);
  EXPECT_EQ(named.front(), e.first);
  EXPECT_EQ(named.back(), e.last);

  Book alone = test::sampleBook();
  alone.info.rootClass = e.exercise;
  ScriptedSession session(alone, test::registry());
  Clip& running = session.start();
  std::vector<std::string> wiredNames;
  for (const auto& child : running.children())
    if (running.isTimelineChild(child.get()) && wired(*child) && std::binary_search(named.begin(), named.end(), child->name()))
      wiredNames.push_back(child->name());
  std::sort(wiredNames.begin(), wiredNames.end());
  EXPECT_EQ(wiredNames, named);

  const auto selector = std::find_if(k->uses.begin(), k->uses.end(), [](const ClassUse& u) { return u.role == "selector class"; });
  EXPECT_EQ(selector == k->uses.end() ? "" : selector->className, e.selector);
  if (selector == k->uses.end()) return;
  EXPECT_EQ(selector->frame, e.selectorFrame);
  Node* made = running.child("selector1");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->className(), e.selector);
  EXPECT_EQ(made->asClip()->currentFrame(), e.selectorFrame);
}

INSTANTIATE_TEST_SUITE_P(Exercises, ExerciseContract, testing::ValuesIn(kExpected),
                         [](const testing::TestParamInfo<Expected>& i) { return std::string(i.param.exercise); });

// Every sound path the contracts can name for a clip that stands by itself is one the running clip
// asks for when its children are clicked: the contract and the behaviour name the same files.
TEST(KindContract, AWordReaderPlaysTheFilesItsContractNames) {
  const BookContracts contracts(test::sampleBook().library, test::registry());
  for (const WordReaderRow& row : test::sampleWordReaderRows()) {
    Book alone = test::sampleBook();
    alone.info.rootClass = row.className;
    ScriptedSession session(alone, test::registry());
    Clip& reader = session.start();
    for (const KindSound& s : contracts.of(row.className)->sounds) {
      Node* button = reader.child(s.child);
      ASSERT_NE(button, nullptr) << s.child;
      session.sound().take();
      EventInfo info;
      info.target = button;
      button->dispatch(row.params.startsOn, info);
      EXPECT_EQ(session.sound().playedPaths(), std::vector<std::string>{s.path({})}) << row.className << " " << s.child;
    }
  }
}

// A kind the e-book does not have, added with its behaviour, its (empty) schema and its contract: the
// checker checks its classes by that contract with nothing else changed.
class Lamp : public Clip {
 public:
  using Clip::Clip;
  static KindContract contract() {
    KindContract c;
    c.role = "lamp";
    c.leastFrames = 2;
    c.framesWhy = "off and on";
    c.children.push_back({"switch", ChildSort::Button, FrameSpan::every(), Control::Read});
    return c;
  }
};

TEST(KindContract, ANewKindIsCheckedByItsContractAlone) {
  ClipRegistry registry = makeRegistry();
  registry.add({"lamp", [](Stage& s, const ClipClass& c) { return std::make_shared<Lamp>(s, c); }, [](ParamReader&) {},
                [](const ClipClass&) { return Lamp::contract(); }});
  Book book = test::sampleBook();
  ClipClass lamp;
  lamp.name = "DeskLamp";
  lamp.kind = "lamp";
  lamp.pos = {FileName("clips/lamp.yaml"), 1, 1};
  book.library.add(lamp);
  std::string problems;
  for (const check::Problem& p : check::checkBook(book, registry, false).problems) problems += p.str() + "\n";
  EXPECT_EQ(problems,
            "clips/lamp.yaml:1:1: lamp DeskLamp has 1 frame; it needs at least 2 (off and on)\n"
            "clips/lamp.yaml:1:1: lamp DeskLamp has no switch on frame 1\n");
}

}  // namespace
}  // namespace ebook
