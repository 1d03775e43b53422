/*
 * Checks a book in two passes that add to one problem list: first each bound class against its
 * contract, then a walk that gathers the sounds and notes which classes stood on a page. The file
 * checks need the walk's sound list, so they come last. The problems are then sorted and repeats
 * dropped.
 */
#include "app/tools/check/BookCheck.hpp"

#include "app/tools/check/MediaCheck.hpp"
#include "app/tools/check/PictureCheck.hpp"

#include <algorithm>

#include "app/tools/check/ClassChecker.hpp"
#include "app/tools/check/ContractCheck.hpp"
#include "app/tools/check/SoundWalk.hpp"

namespace ebook::check {
namespace {

bool standsOnPages(Standing s) { return s == Standing::Page || s == Standing::InsidePageContent; }

// Reads what the walk recorded, so it must follow walk.run(); before that, every class meant for
// pages would be reported.
void checkStanding(const BookContracts& contracts, const SoundWalk& walk, Problems& problems) {
  for (const ClipClass* cls : contracts.classes())
    if (standsOnPages(contracts.of(cls->name)->standing) && !walk.stood().count(cls->name))
      problems.push_back({cls->pos, cls->name + " stands on no page of a unit navigator"});
}

}  // namespace

CheckResult checkBook(const Book& book, const ClipRegistry& registry, bool lookForFiles) {
  CheckResult result;
  const BookContracts contracts(book.library, registry);
  ClassChecker checker(book, result.problems);
  checkContracts(checker, contracts);
  result.classesChecked = checker.checkedCount();

  SoundWalk walk(book, registry, contracts, result.sounds, result.problems);
  walk.run();
  checkStanding(contracts, walk, result.problems);
  if (lookForFiles) {
    result.sounds.markPresence(book.dir, result.problems);
#ifdef EBOOK_CHECK_DECODES
    checkSoundFiles(book.dir, result.sounds, result.problems);
    checkPictureFiles(book, result.problems);
#endif
  }

  auto& p = result.problems;
  // Sorting comes first because std::unique drops only neighbouring equals.
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  return result;
}

}  // namespace ebook::check
