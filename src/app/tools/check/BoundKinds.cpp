/*
 * Finds what each class name is bound to by creating one clip of it and testing the C++ type of
 * the result. The constructor does this once for the whole library, and later lookups by name or
 * by kind read only the stored map.
 */
#include "app/tools/check/BoundKinds.hpp"

#include "exercises/ChoiceExercise.hpp"
#include "exercises/CorrectOverlay.hpp"
#include "exercises/DragDropExercise.hpp"
#include "exercises/FillInExercise.hpp"
#include "exercises/SelectExercise.hpp"
#include "exercises/WrongOverlay.hpp"
#include "pages/SubPageNavigator.hpp"
#include "pages/TimedReturnClip.hpp"
#include "pages/UnitNavigator.hpp"
#include "platform/ScriptedSession.hpp"
#include "readaloud/ReadAloudPanel.hpp"
#include "readaloud/WordReader.hpp"
#include "shell/BookHost.hpp"
#include "shell/IntroClip.hpp"
#include "shell/RootScreen.hpp"
#include "shell/UnitMenu.hpp"

namespace ebook::check {
namespace {

template <class T>
bool is(Node& n) {
  // The cast also succeeds for types derived from T.
  return dynamic_cast<T*>(&n) != nullptr;
}

}  // namespace

// The first match wins, so a type that derives from another one tested here has to be tested
// before its base. A node that matches nothing is Plain.
Kind kindOf(Node& n) {
  if (is<RootScreen>(n) || is<IntroClip>(n) || is<UnitMenu>(n) || is<BookHost>(n)) return Kind::Shell;
  if (is<UnitNavigator>(n)) return Kind::Navigator;
  if (is<SubPageNavigator>(n)) return Kind::SubPages;
  if (is<TimedReturnClip>(n)) return Kind::TimedReturn;
  if (is<ReadAloudPanel>(n)) return Kind::Panel;
  if (is<WordReader>(n)) return Kind::WordReader;
  if (is<CorrectOverlay>(n)) return Kind::CorrectOverlay;
  if (is<WrongOverlay>(n)) return Kind::WrongOverlay;
  if (is<DragDropExercise>(n)) return Kind::DragDrop;
  if (is<FillInExercise>(n)) return Kind::FillIn;
  if (is<ChoiceExercise>(n)) return Kind::Choice;
  if (is<SelectExercise>(n)) return Kind::Select;
  return Kind::Plain;
}

BoundKinds::BoundKinds(const Book& book, const ClipRegistry& registry) {
  // This session only lends its stage for creating clips; it is never started here.
  ScriptedSession scratch(book, registry);
  for (const auto& [name, cls] : book.library.all()) {
    // Classes the registry has no kind for get no entry, and of() answers Plain for them.
    if (!registry.kindOf(*cls)) continue;
    if (auto clip = scratch.stage().create(name)) kinds_[name] = kindOf(*clip);
  }
}

Kind BoundKinds::of(const std::string& className) const {
  auto it = kinds_.find(className);
  return it == kinds_.end() ? Kind::Plain : it->second;
}

// Asking for Plain gives only the bound classes that matched no type, not the unbound ones, though
// of() calls both Plain.
std::vector<std::string> BoundKinds::classesOf(Kind kind) const {
  std::vector<std::string> out;
  for (const auto& [name, k] : kinds_)
    if (k == kind) out.push_back(name);
  return out;
}

}  // namespace ebook::check
