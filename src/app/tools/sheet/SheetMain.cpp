// ebook-sheet BOOK_DIR OUT_DIR [--width PIXELS]: one contact sheet per unit (OUT_DIR/unitN.png), every
// page of the unit, every inner page and every exercise with its correct overlay drawn small.
#include <cairo.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/tools/cli/CommandLine.hpp"
#include "app/tools/media/MediaMaker.hpp"
#include "app/tools/media/MediaStamp.hpp"
#include "app/tools/preview/GatedSound.hpp"
#include "app/tools/preview/PageWalk.hpp"
#include "app/tools/sheet/ContactSheet.hpp"
#include "app/tools/sheet/UnitTour.hpp"
#include "content/Registry.hpp"
#include "desktop/CairoRenderer.hpp"
#include "desktop/NullMixer.hpp"
#include "platform/BookLoader.hpp"
#include "platform/ScriptedSession.hpp"
#include "shell/UnitMenu.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ebook;

constexpr int kDefaultWidth = 320, kMinWidth = 80, kMaxWidth = 1280;
// What the stamp beside a sheet says it was made from: a sheet is always made again from the book.
constexpr const char* kRecipe = "contact sheet\n";

// The help repeats the default and the limits above as plain text, as does the refusal in main, so
// a change to those constants has to be made in all three places.
const cli::ToolSpec kSpec{
    "ebook-sheet",
    "BOOK_DIR OUT_DIR [--width PIXELS]",
    "Draws every page of each unit small on one picture, OUT_DIR/unitN.png, for a review of the whole\n"
    "unit at a glance: each page as it opens (reached by clicking as a pupil would), each further inner\n"
    "page of a navigator on it, and each exercise with its correct overlay. A file in OUT_DIR that\n"
    "ebook-sheet did not make is kept and listed. Exit status: 0 every sheet written, 1 a sheet not\n"
    "written, 2 the book cannot be loaded or bad usage.",
    {{"width", "PIXELS", "the width of each small page (default 320, from 80 to 1280)"}},
    {"BOOK_DIR", "OUT_DIR"}};

// Kept means that a file the tool did not make stands at the target and was left alone; main
// counts it as not written, just like Failed.
enum class Outcome { Written, Kept, Failed };

// Ownership is checked before anything is touched. The stamp comes last because it holds the
// fingerprint of the finished file, which exists under its final name only after the rename.
Outcome writeSheet(const sheet::ContactSheet& sheet, const fs::path& file) {
  const fs::path stampFile = media_tool::MediaMaker::stampPath(file.string());
  if (media_tool::ownershipOf(file, stampFile, media_tool::MediaStamp::read(stampFile)) ==
      media_tool::Ownership::NotMade)
    return Outcome::Kept;
  // Written aside and renamed over the old sheet, so a failed write leaves the old one whole.
  const fs::path part = file.parent_path() / ("." + file.filename().string() + ".part");
  std::error_code ec;
  fs::remove(part, ec);  // a leftover, or a link, is never written through
  if (!sheet.writePng(part)) {
    fs::remove(part, ec);
    return Outcome::Failed;
  }
  fs::rename(part, file, ec);
  if (ec) return Outcome::Failed;
  std::ofstream(stampFile, std::ios::binary | std::ios::trunc)
      << media_tool::MediaStamp{media_tool::fingerprintOf(file), kRecipe}.text();
  return Outcome::Written;
}

// The units the menu offers, counted on a fresh session as a pupil sees the menu.
unsigned unitCount(const Book& book, const ClipRegistry& registry) {
  NullMixer silent;
  preview::GatedSound sound(silent);
  ScriptedSession session(book, registry, sound);
  session.start();
  // walkTo returns an empty string on arrival and otherwise the reason it stopped. The reason is
  // dropped here: zero units is enough for main to give up.
  if (!preview::walkTo(session, sound, preview::Place{}).empty()) return 0;
  auto* menu = preview::find<UnitMenu>(session.stage().top());
  // Buttons are asked for by index from 0 until one cannot be clicked, so n ends as the count:
  // with 0, 1 and 2 clickable it is 3. It stays 0 when no menu is found.
  unsigned n = 0;
  while (menu && preview::clickable(menu->unitButton(n))) ++n;
  return n;
}

// The sheet of one unit, or why it could not be made.
std::string makeSheet(const Book& book, const ClipRegistry& registry, unsigned unit, int width, const fs::path& file,
                      Outcome& outcome) {
  // Each unit gets a session of its own, so its tour starts from the opening of the book and not
  // from where the last unit ended.
  NullMixer silent;
  preview::GatedSound sound(silent);
  ScriptedSession session(book, registry, sound);
  CairoRenderer renderer(session.stage());  // before the start, so texts are measured as drawn
  session.start();
  // The height follows the width so that pages keep their proportions: a book of 800 by 600 drawn
  // 320 wide comes out 240 high.
  const int height = int(width * book.info.height / book.info.width + 0.5);
  // One surface serves the whole tour. The callback renders the stage into it, flushes it so the
  // pixels are complete, and has the sheet copy it before the tour moves on.
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  sheet::ContactSheet sheet(book.info.title + ", unit " + std::to_string(unit), width, height);
  sheet::TourCount count;
  const std::string why = sheet::tourUnit(
      session, sound, unit,
      [&](const std::string& caption) {
        renderer.render(target);
        cairo_surface_flush(target);
        sheet.add(target, caption);
      },
      count);
  cairo_surface_destroy(target);
  // A tour that could not be made writes no file and leaves outcome as the caller set it.
  if (!why.empty()) return why;
  outcome = writeSheet(sheet, file);
  std::cout << file.string() << ": ";
  if (outcome == Outcome::Kept) std::cout << "kept (not made by ebook-sheet)\n";
  else if (outcome == Outcome::Failed) std::cout << "cannot be written\n";
  else
    std::cout << count.pages << " pages, " << count.innerPages << " inner pages, " << count.exercises
              << " exercises with their correct overlay\n";
  // Empty for Kept and Failed as well: those were printed above, and the caller learns of them
  // through outcome.
  return "";
}

// from_chars stops at the first character that is not part of the number, so the test of end
// refuses "320px". A number too large for an int sets ec, and 79 or 1281 fails the range.
std::optional<int> widthOf(const std::string& text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || v < kMinWidth || v > kMaxWidth) return std::nullopt;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  cli::CommandLine commandLine(kSpec);
  const auto args = commandLine.parse(argc, argv);
  if (!args) return commandLine.exitCode();
  int width = kDefaultWidth;
  if (const auto given = args->value("width")) {
    const auto w = widthOf(*given);
    if (!w) return commandLine.refuse("--width takes a whole number from 80 to 1280, not '" + *given + "'");
    width = *w;
  }
  const ClipRegistry registry = makeRegistry();
  const auto book = loadBookOrReport(args->operands()[0], registry, std::cerr);
  if (!book) {
    std::cerr << "the book cannot be loaded\n";
    return 2;
  }
  const fs::path out = args->operands()[1];
  std::error_code ec;
  // The error is not looked at because the is_directory test below decides: it accepts a folder
  // that was already there and refuses a plain file of that name.
  fs::create_directories(out, ec);
  if (!fs::is_directory(out, ec)) {
    std::cerr << "ebook-sheet: cannot make the folder " << out.string() << '\n';
    return 1;
  }
  const unsigned units = unitCount(*book, registry);
  if (units == 0) {
    std::cerr << "ebook-sheet: the book shows no units menu with a unit to open\n";
    return 1;
  }
  int status = 0;
  for (unsigned unit = 1; unit <= units; ++unit) {
    // Failed from the start, so a tour that stops early counts against the exit status without
    // makeSheet having to set anything.
    Outcome outcome = Outcome::Failed;
    const fs::path file = out / ("unit" + std::to_string(unit) + ".png");
    if (const std::string why = makeSheet(*book, registry, unit, width, file, outcome); !why.empty())
      std::cerr << "ebook-sheet: unit " << unit << ": " << why << '\n';
    // The loop goes on after a sheet that was not written, so the other units still get theirs.
    if (outcome != Outcome::Written) status = 1;
  }
  return status;
}
