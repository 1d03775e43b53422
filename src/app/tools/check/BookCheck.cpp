#include "app/tools/check/BookCheck.hpp"

#include "app/tools/check/MediaCheck.hpp"
#include "app/tools/check/PictureCheck.hpp"

#include <algorithm>

#include "app/tools/check/BoundKinds.hpp"
#include "app/tools/check/ClassChecker.hpp"
#include "app/tools/check/ExerciseRules.hpp"
#include "app/tools/check/PageRules.hpp"
#include "app/tools/check/ReadAloudRules.hpp"
#include "app/tools/check/ShellRules.hpp"
#include "app/tools/check/SoundWalk.hpp"

namespace ebook::check {
namespace {

constexpr Kind kStandingKinds[] = {Kind::Panel,  Kind::WordReader, Kind::SubPages, Kind::DragDrop,
                                   Kind::FillIn, Kind::Choice,     Kind::Select};

void checkClasses(ClassChecker& checker, const ClipRegistry& registry, const BoundKinds& kinds) {
  checkShell(checker);
  checkPages(checker, kinds);
  checkReadAloud(checker);
  checkExercises(checker, kinds, registry);
  for (const auto& [name, cls] : checker.library().all())
    if (registry.kindOf(*cls) && !checker.needed(name)) checker.need(name, "a clip with behaviour");
}

void checkStanding(const Book& book, const BoundKinds& kinds, const SoundWalk& walk, Problems& problems) {
  for (Kind kind : kStandingKinds)
    for (const std::string& name : kinds.classesOf(kind))
      if (!walk.stood().count(name))
        problems.push_back({book.library.find(name)->pos, name + " stands on no page of a unit navigator"});
}

}  // namespace

CheckResult checkBook(const Book& book, const ClipRegistry& registry, bool lookForFiles) {
  CheckResult result;
  const BoundKinds kinds(book, registry);
  ClassChecker checker(book, result.problems);
  checkClasses(checker, registry, kinds);
  result.classesChecked = checker.checkedCount();

  SoundWalk walk(book, registry, result.sounds, result.problems);
  walk.run();
  checkStanding(book, kinds, walk, result.problems);
  if (lookForFiles) {
    result.sounds.markPresence(book.dir, result.problems);
#ifdef EBOOK_CHECK_DECODES
    checkSoundFiles(book.dir, result.sounds, result.problems);
    checkPictureFiles(book, result.problems);
#endif
  }

  auto& p = result.problems;
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  return result;
}

}  // namespace ebook::check
