// ebook-replay BOOK_DIR SCRIPT: runs a script against a book headless (recording sound, virtual clock).
#include <fstream>
#include <iostream>

#include "app/tools/cli/CommandLine.hpp"
#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/ScriptedSession.hpp"

#ifdef EBOOK_HAS_RENDERER
#include "desktop/Screenshot.hpp"
#endif

namespace {

const ebook::cli::ToolSpec kSpec{
    "ebook-replay",
    "BOOK_DIR SCRIPT",
    "Runs a script of pupil actions against a book with no window: recorded sound, virtual time.\n"
    "SCRIPT - reads the script from standard input. Exit status: 0 done, 2 a bad script or book.",
    {},
    {"BOOK_DIR", "SCRIPT"}};

}  // namespace

int main(int argc, char** argv) {
  ebook::cli::CommandLine commandLine(kSpec);
  const auto args = commandLine.parse(argc, argv);
  // No arguments back means the run ends here, with the status the parser chose.
  if (!args) return commandLine.exitCode();
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  const auto book = ebook::loadBookOrReport(args->operands()[0], registry, std::cerr);
  if (!book) return 2;
  const std::string scriptPath = args->operands()[1];
  std::ifstream file;
  // For "-" the file stays unopened and runScript reads standard input instead. A script that
  // cannot be opened ends with 2, the same status as a book that fails to load.
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "cannot read " << scriptPath << "\n";
      return 2;
    }
  }
  ebook::ScriptedSession session(*book, registry);
#ifdef EBOOK_HAS_RENDERER
  // Texts are measured as the renderer lays them out, so pointer targets match the pictures.
  ebook::installTextMeasurer(session.stage());
  // Pictures take the stage's own width and height, cut to whole pixels. A build without the
  // renderer sets no shooter.
  session.setShooter([](ebook::Stage& stage, const std::string& out) {
    return ebook::writePng(stage, out, int(stage.info().width), int(stage.info().height));
  });
#endif
  // Starting comes after the measurer and shooter are set, so both are in place before the first
  // script line is read.
  session.start();
  return session.runScript(scriptPath == "-" ? std::cin : file, std::cout, std::cerr);
}
