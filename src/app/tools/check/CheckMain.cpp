// ebook-check BOOK_DIR [--sounds]: checks a book against what the e-book's logic expects of it.
// Problems are `file:line:column: what is wrong` lines, then a summary. With --sounds the sound list
// (`PATH<TAB>present|missing<TAB>TEXT`, sorted) goes to standard output and the problems and the
// summary to standard error, so the list can be piped. Exit 0 complete, 1 problems, 2 not loadable.
#include <iostream>
#include <string>

#include "app/tools/check/BookCheck.hpp"
#include "app/tools/check/ScreenChecks.hpp"
#include "app/tools/cli/CommandLine.hpp"
#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/ErrorLine.hpp"

namespace {

const ebook::cli::ToolSpec kSpec{
    "ebook-check",
    "BOOK_DIR [--sounds]",
    "Checks a book: every problem as a `file:line:column: what is wrong` line, then a summary.\n"
    "Exit status: 0 complete, 1 problems found, 2 the book cannot be loaded or bad usage.",
    {{"sounds", "", "list every sound the book can play (PATH, present|missing, TEXT) on standard output;\n"
                    "problems and the summary then go to standard error"}},
    {"BOOK_DIR"}};

void printSounds(const ebook::check::SoundList& sounds, std::ostream& out) {
  for (const auto& [path, entry] : sounds.entries())
    out << ebook::escapeControls(path) << '\t' << (entry.present ? "present" : "missing") << '\t'
        << ebook::escapeControls(entry.first.text) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  ebook::cli::CommandLine commandLine(kSpec);
  const auto args = commandLine.parse(argc, argv);
  if (!args) return commandLine.exitCode();
  const bool sounds = args->has("sounds");

  const ebook::ClipRegistry registry = ebook::makeRegistry();
  const auto book = ebook::loadBookOrReport(args->operands()[0], registry, std::cerr);
  if (!book) {
    std::cerr << "the book cannot be loaded\n";
    return 2;
  }
  auto result = ebook::check::checkBook(*book, registry, true);
#ifdef EBOOK_CHECK_SCREENS
  ebook::check::checkScreens(*book, registry, result.problems);
#endif

  if (sounds) printSounds(result.sounds, std::cout);
  std::ostream& report = sounds ? std::cerr : std::cout;
  for (const auto& p : result.problems) ebook::writeErrorLine(report, p.str());
  if (result.problems.empty())
    report << "book is complete: " << result.classesChecked << " classes checked, " << result.sounds.size() << " sounds\n";
  else
    report << result.problems.size() << (result.problems.size() == 1 ? " problem\n" : " problems\n");
  return result.problems.empty() ? 0 : 1;
}
