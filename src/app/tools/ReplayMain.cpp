// ebook-replay BOOK_DIR SCRIPT: runs a script against a book headless (recording sound, virtual clock).
#include <fstream>
#include <iostream>

#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"
#include "platform/ScriptedSession.hpp"

#ifdef EBOOK_HAS_RENDERER
#include "desktop/Screenshot.hpp"
#endif

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ebook-replay BOOK_DIR SCRIPT   (SCRIPT - reads standard input)\n";
    return 2;
  }
  const auto book = ebook::loadBookOrReport(argv[1], std::cerr);
  if (!book) return 2;
  const std::string scriptPath = argv[2];
  std::ifstream file;
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "cannot read " << scriptPath << "\n";
      return 2;
    }
  }
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  ebook::ScriptedSession session(*book, registry);
#ifdef EBOOK_HAS_RENDERER
  // Texts are measured as the renderer lays them out, so pointer targets match the pictures.
  ebook::installTextMeasurer(session.stage());
  session.setShooter([](ebook::Stage& stage, const std::string& out) {
    return ebook::writePng(stage, out, int(stage.info().width), int(stage.info().height));
  });
#endif
  session.start();
  return session.runScript(scriptPath == "-" ? std::cin : file, std::cout, std::cerr);
}
