// The window draws only what changed since the frame before; its pixels must always be those of a
// full redraw of the same frame.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/tools/monkey/RandomPupil.hpp"
#include "app/tools/monkey/TreeScan.hpp"
#include "content/Registry.hpp"
#include "desktop/CairoRenderer.hpp"
#include "desktop/CopiedBands.hpp"
#include "platform/BookLoader.hpp"
#include "platform/ScriptedSession.hpp"
#include "platform/Stage.hpp"

namespace fs = std::filesystem;

namespace ebook {
namespace {

constexpr const char* kExitButtonLine = "      - {frames: 1-2, name: exit_btn, clip: S_ExitButton, at: [1226, 40]}\n";

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sample book copied, with `items` added to the root's top layer, above everything the intro and
// the units draw; and a picture for them to show.
fs::path bookWithItemsOnTop(const fs::path& dir, const std::string& items) {
  fs::remove_all(dir);
  fs::copy(EBOOK_SOURCE_DIR "/book", dir, fs::copy_options::recursive);
  std::string shell = readText(dir / "clips/shell.yaml");
  const std::size_t at = shell.find(kExitButtonLine);
  EXPECT_NE(at, std::string::npos) << "the root's top layer moved in clips/shell.yaml";
  if (at != std::string::npos) shell.insert(at + std::string(kExitButtonLine).size(), items);
  std::ofstream(dir / "clips/shell.yaml") << shell;
  fs::create_directories(dir / "art");
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 37, 23);
  cairo_t* cr = cairo_create(picture);
  cairo_set_source_rgba(cr, 0.8, 0.2, 0.5, 0.9);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.1, 0.6, 0.2);
  cairo_arc(cr, 18, 11, 9, 0, 6.3);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(picture, (dir / "art/badge.png").c_str());
  cairo_surface_destroy(picture);
  return dir;
}

struct Frame {
  int x = 0, y = 0;
  std::uint32_t shown = 0, full = 0;
};

// One renderer draws into the window's surface only what changed; the other redraws all of every
// frame. Both see every frame, as a window and its full redraw (Esc) would.
class IncrementalRedrawTest : public ::testing::Test {
 protected:
  IncrementalRedrawTest() : dir_(fs::temp_directory_path() / ("redraw-test-" + std::to_string(::getpid()))) {}
  ~IncrementalRedrawTest() override {
    session_.reset();
    bands_.reset();
    fullBands_.reset();
    whole_.reset();
    for (cairo_surface_t* s : {shown_, full_, wholeSurface_})
      if (s) cairo_surface_destroy(s);
    fs::remove_all(dir_);
  }

  // `bandRows` > 0: both drawings come in bands of that many rows, and the full one is also compared
  // with one drawn whole.
  void open(const std::string& itemsOnTop, int width, int height, int bandRows = 0) {
    LoadResult r = loadBook(bookWithItemsOnTop(dir_, itemsOnTop).string(), makeRegistry());
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    ASSERT_TRUE(r.book);
    book_ = std::move(*r.book);
    session_ = std::make_unique<ScriptedSession>(book_, registry_);
    incremental_ = std::make_unique<CairoRenderer>(session_->stage());
    everything_ = std::make_unique<CairoRenderer>(session_->stage());
    session_->start();
    shown_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    full_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (bandRows > 0) {
      bands_ = std::make_unique<CopiedBands>(shown_, bandRows);
      fullBands_ = std::make_unique<CopiedBands>(full_, bandRows);
      whole_ = std::make_unique<CairoRenderer>(session_->stage());
      wholeSurface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
  }

  // Draws the frame both ways; the first differing pixel, if any, and how many differ.
  int drawAndCompare(Frame& first) {
    everything_->invalidate();
    if (bands_) {
      incremental_->render(*bands_);
      everything_->render(*fullBands_);
      whole_->invalidate();
      whole_->render(wholeSurface_);
    } else {
      incremental_->render(shown_);
      everything_->render(full_);
    }
    cairo_surface_flush(shown_);
    cairo_surface_flush(full_);
    const int w = cairo_image_surface_get_width(shown_), h = cairo_image_surface_get_height(shown_);
    const int stride = cairo_image_surface_get_stride(shown_);
    int differing = 0;
    for (int y = 0; y < h; ++y) {
      const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shown_) + y * stride);
      const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(full_) + y * stride);
      for (int x = 0; x < w; ++x) {
        if ((a[x] & 0xFFFFFF) == (b[x] & 0xFFFFFF)) continue;
        if (differing++ == 0) first = {x, y, a[x] & 0xFFFFFF, b[x] & 0xFFFFFF};
      }
    }
    return differing;
  }

  // A band is drawn with its own offset, which pixman's fixed-point transforms of scaled pictures and
  // masks round differently by a level or two; anything more is a band drawn wrong.
  int worstAgainstWhole() {
    cairo_surface_flush(full_);
    cairo_surface_flush(wholeSurface_);
    const int w = cairo_image_surface_get_width(full_), h = cairo_image_surface_get_height(full_);
    const int stride = cairo_image_surface_get_stride(full_);
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(full_) + y * stride);
      const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(wholeSurface_) + y * stride);
      for (int x = 0; x < w; ++x)
        for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF)));
    }
    return worst;
  }

  // Frames until the first that differs; false then, with what differs reported.
  bool sameAsFullRedraw(const std::string& when) {
    Frame first;
    const int differing = drawAndCompare(first);
    if (bands_) {
      if (const int worst = worstAgainstWhole(); worst > 2) {
        ADD_FAILURE() << when << ": drawn in bands, a pixel differs from the whole drawing by " << worst << " levels";
        return false;
      }
    }
    if (differing == 0) return true;
    ADD_FAILURE() << when << ": " << differing << " pixels differ from a full redraw, the first at " << first.x
                  << "," << first.y << std::hex << " shown " << first.shown << ", full redraw " << first.full;
    return false;
  }

  Stage& stage() { return session_->stage(); }

  fs::path dir_;
  ClipRegistry registry_ = makeRegistry();
  Book book_;
  std::unique_ptr<ScriptedSession> session_;
  std::unique_ptr<CairoRenderer> incremental_, everything_;
  cairo_surface_t* shown_ = nullptr;
  cairo_surface_t* full_ = nullptr;
  std::unique_ptr<CopiedBands> bands_, fullBands_;
  std::unique_ptr<CairoRenderer> whole_;
  cairo_surface_t* wholeSurface_ = nullptr;
};

const std::string kItemsOverTheSun =
    "      - {rect: {x: 60, y: 60, w: 200.3, h: 150.6, fill: \"#ff00ff\"}}\n"
    "      - {image: {src: art/badge.png, x: 90.5, y: 40.25, w: 111, h: 69}}\n"
    "      - {text: {x: 120, y: 120, value: \"Above the sun\", size: 40}}\n"
    "      - {rect: {x: 20.5, y: 600.25, w: 1200, h: 30.5, fill: \"#ffffff80\", stroke: \"#1f6fb2\", width: 3}}\n";

struct Size {
  int width, height;
  int bandRows = 0;  // 0: drawn whole
};

class IntroRedrawTest : public IncrementalRedrawTest, public ::testing::WithParamInterface<Size> {};

// The intro moves, turns, fades and zooms shapes and texts under and beside the items on top, from
// its first frame to its standing end, at 30 frames a second.
TEST_P(IntroRedrawTest, EveryFrameOfTheIntroWithItemsOnTopIsAFullRedraw) {
  open(kItemsOverTheSun, GetParam().width, GetParam().height, GetParam().bandRows);
  for (int frame = 0; frame < 11 * 30; ++frame) {
    if (!sameAsFullRedraw("intro frame " + std::to_string(frame))) return;
    session_->advance(1000.0 / 30);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IntroRedrawTest, ::testing::Values(Size{1280, 720}, Size{1000, 700}, Size{1000, 700, 37}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                  (info.param.bandRows ? "_in_bands_of_" + std::to_string(info.param.bandRows) : "");
                         });

class PupilRedrawTest : public IncrementalRedrawTest, public ::testing::WithParamInterface<int> {};

// A random pupil through the units, pages and exercises, the screen compared after every action.
TEST_P(PupilRedrawTest, ARandomPupilsSessionIsAFullRedrawAfterEveryAction) {
  open(kItemsOverTheSun, 960, 540, GetParam());
  RandomPupil pupil(20261225);
  const BookContracts contracts(book_.library, registry_);
  for (int step = 0; step < 600; ++step) {
    const TreeScan scan(stage(), contracts);
    const std::string action = pupil.act(stage(), scan);
    if (stage().desktop().quit) break;
    if (!sameAsFullRedraw("after step " + std::to_string(step) + ", " + action)) return;
    pupil.steering().notePage(TreeScan(stage(), contracts));
  }
}

INSTANTIATE_TEST_SUITE_P(Bands, PupilRedrawTest, ::testing::Values(0, 16),
                         [](const auto& info) { return info.param ? "in_bands_of_" + std::to_string(info.param) : std::string("whole"); });

// A text far larger than the window is drawn there as in a shot: its visible part, not nothing.
TEST_F(IncrementalRedrawTest, AHundredThousandCharacterTextIsDrawn) {
  std::string words;
  while (words.size() < 100000) words += "living things grow ";
  words.resize(100000);  // the longest text a book may hold
  open("      - {text: {x: 10, y: 300, value: \"" + words + "\", size: 30, color: \"#000000\"}}\n", 640, 360);
  session_->advance(12000);  // the intro stands still
  for (int sight = 0; sight < 3; ++sight) {
    ASSERT_TRUE(sameAsFullRedraw("sight " + std::to_string(sight)));
    incremental_->invalidate();
  }
  cairo_surface_flush(shown_);
  int dark = 0;
  const int stride = cairo_image_surface_get_stride(shown_);
  for (int y = 150; y < 175; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shown_) + y * stride)[x];
      dark += ((p >> 8) & 0xFF) < 60;
    }
  EXPECT_GT(dark, 400) << "the long text's first line is not on screen";
}

}  // namespace
}  // namespace ebook
