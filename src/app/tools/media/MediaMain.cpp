// ebook-media BOOK_DIR: makes sample media for every sound the book can request (the list of
// ebook-check --sounds): narration spoken by espeak-ng from the book's own texts, effects made with
// sox, each encoded to MP3 by lame at its place under the book folder. Up-to-date files are left as they
// are, and so is every file it did not make (a publisher's recording), whatever changed in the book.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <thread>

#include "app/tools/check/BookCheck.hpp"
#include "app/tools/cli/CommandLine.hpp"
#include "app/tools/media/MediaMaker.hpp"
#include "content/Registry.hpp"
#include "platform/BookLoader.hpp"

namespace {

const ebook::cli::ToolSpec kSpec{
    "ebook-media",
    "BOOK_DIR",
    "Makes the sample narration and effects the book can play and that are missing or out of date.\n"
    "A file it did not make (a publisher's recording) is never touched: it is listed as kept.",
    {{"force", "", "make again every file it made, even those that are up to date"}},
    {"BOOK_DIR"}};

}  // namespace

int main(int argc, char** argv) {
  ebook::cli::CommandLine commandLine(kSpec);
  const auto args = commandLine.parse(argc, argv);
  if (!args) return commandLine.exitCode();
  const std::string bookDir = args->operands()[0];
  const auto book = ebook::loadBookOrReport(bookDir, std::cerr);
  if (!book) {
    std::cerr << "the book cannot be loaded\n";
    return 2;
  }
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  const auto checked = ebook::check::checkBook(*book, registry, false);
  if (!checked.problems.empty())
    std::cerr << "note: the book has " << checked.problems.size() << " problems; ebook-check " << bookDir << " lists them\n";

  ebook::media_tool::MediaMaker maker(bookDir, std::max(1u, std::thread::hardware_concurrency()),
                                       args->has("force") ? ebook::media_tool::Remake::AllMade : ebook::media_tool::Remake::OutOfDate);
  const auto s = maker.make(checked.sounds, std::cerr, isatty(STDERR_FILENO) != 0);
  std::cerr << "ebook-media: " << checked.sounds.size() << " sounds: " << s.made << " made, " << s.upToDate
            << " up to date, " << s.kept << " kept, " << s.failed << " failed (" << std::lround(s.seconds) << " s)\n";
  return s.failed == 0 ? 0 : 1;
}
