// ebook-preview BOOK_DIR [--at UNIT/PAGE]: the book in a window as it is being edited.
#include "app/tools/cli/CommandLine.hpp"
#include "app/tools/preview/Preview.hpp"

namespace {

const ebook::cli::ToolSpec kSpec{
    "ebook-preview",
    "BOOK_DIR [--at UNIT/PAGE]",
    "Shows a book in a window with its sound, as a pupil sees it, at the page asked for (reached by\n"
    "clicking through, the intro skipped). Each save of a file under the book (book.yaml, clips/, art/,\n"
    "media) shows the book again at the page it was on; a save that breaks it shows its errors over the\n"
    "last good book until the next good save. F11 toggles full screen.",
    {{"at", "UNIT/PAGE", "open at that page of that unit, both from 1 (default: the units menu)"}},
    {"BOOK_DIR"}};

}  // namespace

int main(int argc, char** argv) {
  ebook::cli::CommandLine commandLine(kSpec);
  const auto args = commandLine.parse(argc, argv);
  // An empty result ends the program here with the exit code the command line settled on, so the
  // options and operands are read only after a parse that succeeded.
  if (!args) return commandLine.exitCode();
  // Left as it is when --at is absent: a default Place stands for the units menu.
  ebook::preview::Place start;
  if (const auto at = args->value("at")) {
    const auto place = ebook::preview::Place::parse(*at);
    if (!place) return commandLine.refuse("--at takes UNIT/PAGE, both whole numbers from 1, not '" + *at + "'");
    start = *place;
  }
  // BOOK_DIR is the one operand the spec names, hence index 0. The Preview is a temporary that
  // lives until run() has returned its exit code.
  return ebook::preview::Preview(args->operands()[0], start).run();
}
