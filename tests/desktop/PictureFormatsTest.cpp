/*
 * Writes pictures into a temporary book folder and checks what ImageCache makes of them: the size
 * and colours of good ones, the single line printed for bad ones, which files an SVG may reach,
 * and how large a picture is decoded for the size it is drawn at. PictureFolder gives each test an
 * empty book, and the parameterised suites add a table of cases to it. Tests name pictures
 * relative to the book, such as art/p, while the helpers that write them take full paths.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "desktop/ImageCache.hpp"
#include "desktop/PictureFiles.hpp"
#include "support/Bounded.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace ebook {
namespace {

struct Rgb {
  int r, g, b;
};

// Reads the middle pixel, assuming 32-bit pixels as in cairo's RGB24 and ARGB32. The flush makes
// pending drawing visible in memory. The stride counts bytes, so the row is found on the byte
// pointer before the cast to whole pixels.
Rgb centreOf(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int x = cairo_image_surface_get_width(s) / 2, y = cairo_image_surface_get_height(s) / 2;
  const auto* row = cairo_image_surface_get_data(s) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(s);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
}

// JPEG is lossy and changes of colour space round, so colours are compared within 3 levels a
// channel.
bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }

// #c81e1e is (200, 30, 30), the colour the other formats are written in, so one expected value
// serves them all.
const char* kRedSquareSvg =
    R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="#c81e1e"/></svg>)";

class PictureFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders;
    // the removal below clears what an earlier process with the same id may have left.
    root_ = fs::temp_directory_path() / ("picture-formats-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(book() / "art");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path book() const { return root_ / "book"; }
  fs::path art(const std::string& name) const { return book() / "art" / name; }

  fs::path root_;
};

// --- formats ------------------------------------------------------------------------------------

struct FormatCase {
  // Serves as the file name under art/ and, with its dot replaced, as the name of the test.
  const char* name;
  void (*write)(const fs::path&);
  PictureSize size;
};

class EachFormat : public PictureFolder, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(EachFormat, IsDrawnAtItsOwnSizeInItsColours) {
  const FormatCase& c = GetParam();
  c.write(art(c.name));
  ImageCache cache(book().string());
  // The size is asked for before the picture is decoded, so it must be right without an earlier
  // get; the rest makes no sense if it is not, hence the ASSERT.
  ASSERT_EQ(cache.sizeOf(std::string("art/") + c.name), c.size);
  cairo_surface_t* s = cache.get(std::string("art/") + c.name);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(s), c.size.width);
  EXPECT_EQ(cairo_image_surface_get_height(s), c.size.height);
  const Rgb got = centreOf(s);
  EXPECT_TRUE(near(got, {200, 30, 30})) << got.r << "," << got.g << "," << got.b;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, EachFormat,
    ::testing::Values(
        FormatCase{"red.png", [](const fs::path& f) { test::writePng(f, 40, 30, 200 / 255.0, 30 / 255.0, 30 / 255.0); }, {40, 30}},
        FormatCase{"red.jpg", [](const fs::path& f) { test::writeJpeg(f, 40, 30, 200, 30, 30); }, {40, 30}},
        FormatCase{"cmyk.jpg", [](const fs::path& f) { test::writeJpeg(f, 40, 30, 200, 30, 30, test::JpegInks::Cmyk); }, {40, 30}},
        FormatCase{"red.svg", [](const fs::path& f) { test::writeBytes(f, kRedSquareSvg); }, {40, 30}},
        // Named by what it is, not by its file name.
        FormatCase{"photo.png", [](const fs::path& f) { test::writeJpeg(f, 40, 30, 200, 30, 30); }, {40, 30}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a test name, so red.png becomes
      // red_png.
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), '.', '_');
      return n;
    });

// --- pictures that cannot be shown ----------------------------------------------------------------

struct BadCase {
  const char* label;
  // Gets the book folder, not the picture's path, and has to put its picture at art/p. With no
  // extension in that name, the kind can only be told from the content.
  void (*write)(const fs::path& book);
  const char* problem;  // how the one line printed starts after "it "
};

class BadPicture : public PictureFolder, public ::testing::WithParamInterface<BadCase> {};

// Each draws nothing, in bounded time and memory, and says why in one line, once.
TEST_P(BadPicture, DrawsNothingAndSaysWhyOnce) {
  const BadCase& c = GetParam();
  c.write(book());
  // The lambda's string comes back as run.output: "shown" or "nothing", a bar, then whatever the
  // cache printed.
  const auto run = test::runBounded([&] {
    std::ostringstream lines;
    ImageCache cache(book().string(), {}, lines);
    // As long as each call fails, the || goes on to the next, so all three ways of asking are
    // tried on one cache. Together they may print only one line, which shows that the failure is
    // remembered between them.
    const bool shown = cache.get("art/p", PictureSize{200, 200}) || cache.get("art/p") || cache.sizeOf("art/p");
    return std::string(shown ? "shown" : "nothing") + "|" + lines.str();
  }, 20s);
  ASSERT_TRUE(run.finished) << "hung or crashed";
  const std::string expected = std::string("nothing|picture art/p is not drawn: it ") + c.problem;
  // Only the start is compared, because the case of the SVG that does not parse ends in the
  // parser's own words.
  EXPECT_EQ(run.output.substr(0, expected.size()), expected);
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  // 400 MB is far below the 23000 x 23000 x 4 bytes, about 2.1 GB, that decoding the oversized
  // pictures would take, so this fails if one is decoded before its size is checked.
  EXPECT_LT(run.peakRssKb, 400 * 1024);
}

// Goes through a temporary file because writeJpeg writes only to a path. The colour (10, 200, 10)
// is the one AnSvgMayEmbedAPhotoWithinTheLimits looks for.
std::string jpegBytes(int w, int h) {
  const fs::path tmp = fs::temp_directory_path() / ("jpeg-" + std::to_string(::getpid()) + ".jpg");
  test::writeJpeg(tmp, w, h, 10, 200, 10);
  std::string bytes = test::readBytes(tmp);
  fs::remove(tmp);
  return bytes;
}

std::string base64(const std::string& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (unsigned char c : in) {
    // `count` is the number of low bits not yet written out; older bits above them are shifted up
    // and masked off. For the single byte 0x47, the first six bits are 17, giving R, and two bits
    // stay.
    bits = (bits << 8) | c;
    for (count += 8; count >= 6; count -= 6) out += k[(bits >> (count - 6)) & 63];
  }
  // Pads the leftover bits with zeros on the right to make six: the two bits 11 left of 0x47
  // become 110000, 48, giving w, and the result is Rw==.
  if (count > 0) out += k[(bits << (6 - count)) & 63];
  while (out.size() % 4) out += '=';
  return out;
}

// A JPEG whose frame header says 23000 x 23000 (2 GB decoded).
std::string jpegDeclaring23000() {
  std::string bytes = jpegBytes(16, 16);
  // The frame header's marker. After its two bytes come a two-byte length and one byte of
  // precision, so the height is at +5 and the width at +7, both with the high byte first. 0x59D8
  // is 23000.
  const auto sof = bytes.find("\xff\xc0");
  const char side[2] = {0x59, char(0xd8)};
  bytes.replace(sof + 5, 2, side, 2);
  bytes.replace(sof + 7, 2, side, 2);
  return bytes;
}

// The href goes in as it is, without escaping, so that a case can pass character references for
// the XML parser to resolve.
std::string svgEmbedding(const std::string& href) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)"
         R"(<image width="100" height="100" xlink:href=")" + href + R"("/></svg>)";
}

// The limit of 16777216 pixels is 4096 x 4096, while 23000 x 23000 is 529000000. The limit is
// tried on a JPEG, on an SVG's own size and on a JPEG embedded in a small SVG. In the embed
// written with a character reference, &#100; is the letter d, so the href reads data: only once
// the XML is parsed.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BadPicture,
    ::testing::Values(
        BadCase{"Missing", [](const fs::path&) {}, "is missing\n"},
        BadCase{"Fifo", [](const fs::path& b) { ::mkfifo((b / "art/p").c_str(), 0600); }, "cannot be read: the file is a FIFO, not a regular file\n"},
        BadCase{"Empty", [](const fs::path& b) { test::writeBytes(b / "art/p", ""); }, "is empty\n"},
        BadCase{"Gif", [](const fs::path& b) { test::writeBytes(b / "art/p", "GIF89a\x01\x00\x01\x00"); }, "is a GIF, not a PNG, JPEG or SVG\n"},
        BadCase{"TruncatedJpeg",
                [](const fs::path& b) {
                  // The first half still holds the headers, so the size can be read and only the
                  // decoding fails.
                  const std::string bytes = jpegBytes(64, 64);
                  test::writeBytes(b / "art/p", bytes.substr(0, bytes.size() / 2));
                },
                "does not decode: the file is damaged or cut short\n"},
        BadCase{"TruncatedPng",
                [](const fs::path& b) {
                  test::writePng(b / "art/p", 64, 64);
                  const std::string bytes = test::readBytes(b / "art/p");
                  // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 40 keep the
                  // declared size but no picture data.
                  test::writeBytes(b / "art/p", bytes.substr(0, 40));
                },
                "does not decode: the file is damaged or cut short\n"},
        BadCase{"JpegDeclaringTooManyPixels", [](const fs::path& b) { test::writeBytes(b / "art/p", jpegDeclaring23000()); },
                "says it is 23000 x 23000 pixels, more than the 16777216 a picture may have\n"},
        BadCase{"SvgDeclaringTooManyPixels",
                [](const fs::path& b) { test::writeBytes(b / "art/p", R"(<svg xmlns="http://www.w3.org/2000/svg" width="23000" height="23000"/>)"); },
                "says it is 23000 x 23000 pixels, more than the 16777216 a picture may have\n"},
        BadCase{"SvgThatDoesNotParse", [](const fs::path& b) { test::writeBytes(b / "art/p", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"); },
                "is an SVG that does not parse: "},
        BadCase{"SvgEmbeddingAPictureBomb",
                [](const fs::path& b) { test::writeBytes(b / "art/p", svgEmbedding("data:image/jpeg;base64," + base64(jpegDeclaring23000()))); },
                "is an SVG that cannot be drawn safely: the pictures it embeds have more than 16777216 pixels\n"},
        BadCase{"SvgHidingItsEmbedBehindCharacterReferences",
                [](const fs::path& b) { test::writeBytes(b / "art/p", svgEmbedding("&#100;ata:image/jpeg;base64," + base64(jpegDeclaring23000()))); },
                "is an SVG that cannot be drawn safely: the pictures it embeds have more than 16777216 pixels\n"},
        BadCase{"SvgEmbeddingAGif",
                [](const fs::path& b) { test::writeBytes(b / "art/p", svgEmbedding("data:image/gif;base64," + base64("GIF89a\x01\x00\x01\x00"))); },
                "is an SVG that cannot be drawn safely: it embeds a picture that is not a PNG or JPEG\n"},
        BadCase{"SvgWithEntities",
                [](const fs::path& b) {
                  test::writeBytes(b / "art/p", R"(<!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa">]><svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><text>&a;</text></svg>)");
                },
                "is an SVG that cannot be drawn safely: it declares XML entities\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// A drawing that names a file beside it, or one outside the book, draws without it: nothing is read.
TEST_F(PictureFolder, AnSvgReachesNoFile) {
  test::writePng(art("beside.png"), 100, 100, 0, 0.8, 0);
  test::writePng(root_ / "outside.png", 100, 100, 0, 0.8, 0);
  test::writeBytes(art("p.svg"), svgEmbedding("beside.png").replace(svgEmbedding("").find("<image"), 0,
                                                                     R"(<image width="100" height="100" xlink:href="file://)" +
                                                                         (root_ / "outside.png").string() + R"("/>)"));
  ImageCache cache(book().string());
  cairo_surface_t* s = cache.get("art/p.svg");
  ASSERT_NE(s, nullptr);
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + 50 * cairo_image_surface_get_stride(s);
  // Zero in all four bytes means that nothing was painted, not even in black. Either picture would
  // have covered this middle pixel in green.
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(row)[50], 0u) << "transparent where the pictures would be";
}

// A good embedded photo is drawn.
TEST_F(PictureFolder, AnSvgMayEmbedAPhotoWithinTheLimits) {
  test::writeBytes(art("p.svg"), svgEmbedding("data:image/jpeg;base64," + base64(jpegBytes(100, 100))));
  ImageCache cache(book().string());
  cairo_surface_t* s = cache.get("art/p.svg");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(near(centreOf(s), {10, 200, 10}));
}

// --- drawn size ---------------------------------------------------------------------------------

struct DrawnCase {
  const char* name;
  PictureSize drawn;
  PictureSize decoded;
};

class DrawnSize : public PictureFolder, public ::testing::WithParamInterface<DrawnCase> {};

// A photo is decoded at its size halved while that still covers the drawn size (not below 256 across);
// a drawing at exactly the drawn size.
TEST_P(DrawnSize, DecidesTheDecodedSize) {
  const DrawnCase& c = GetParam();
  test::writePng(art("big.png"), 2048, 1024, 0.8, 0.1, 0.1);
  test::writeJpeg(art("big.jpg"), 2048, 1024, 200, 30, 30);
  test::writeBytes(art("small.svg"), kRedSquareSvg);
  ImageCache cache(book().string());
  cairo_surface_t* s = cache.get(std::string("art/") + c.name, c.drawn);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(s), c.decoded.width);
  EXPECT_EQ(cairo_image_surface_get_height(s), c.decoded.height);
  // A photo counts with its pixels alone, a drawing also with the length of its source.
  const std::size_t parsed = std::string(c.name).ends_with(".svg") ? std::strlen(kRedSquareSvg) : 0;  // a drawing stays parsed
  EXPECT_EQ(cache.decodedBytes(), std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(c.decoded.height) + parsed);
  // The PNG is written as 0.8, 0.1, 0.1, which is about (204, 26, 26), the others as (200, 30,
  // 30).
  EXPECT_TRUE(near(centreOf(s), {200, 30, 30}) || near(centreOf(s), {204, 26, 26}));
}

// For 300 x 150 the 2048 x 1024 photo is halved to 1024 and 512, but not to 256, which would no
// longer cover 300. For 40 x 20 the halving stops at 256 x 128. A photo is not enlarged for 4000 x
// 2000. A drawing asked for at 5000 x 5000 is held to 4096 x 4096, the most pixels a picture may
// have.
INSTANTIATE_TEST_SUITE_P(Pictures, DrawnSize,
                         ::testing::Values(DrawnCase{"big.png", {2048, 1024}, {2048, 1024}},
                                           DrawnCase{"big.png", {4000, 2000}, {2048, 1024}},
                                           DrawnCase{"big.png", {300, 150}, {512, 256}},
                                           DrawnCase{"big.jpg", {1000, 500}, {1024, 512}},
                                           DrawnCase{"big.jpg", {40, 20}, {256, 128}},
                                           DrawnCase{"small.svg", {400, 300}, {400, 300}},
                                           DrawnCase{"small.svg", {5000, 5000}, {4096, 4096}}));

// Memory follows the screen: a picture drawn smaller replaces its larger decoding, one drawn at two
// sizes in the same frame keeps both.
TEST_F(PictureFolder, EarlierSizesGoWhenAPictureIsDecodedAnew) {
  test::writeJpeg(art("big.jpg"), 2048, 2048, 200, 30, 30);
  ImageCache cache(book().string());
  ASSERT_NE(cache.get("art/big.jpg", PictureSize{2048, 2048}), nullptr);
  // Ends the frame that used the large decoding, so that the next decoding of this picture may
  // drop it. Without this call both would be kept.
  cache.endFrame();
  ASSERT_NE(cache.get("art/big.jpg", PictureSize{200, 200}), nullptr);
  EXPECT_EQ(cache.decodedBytes(), 256u * 256 * 4);
  // Still in the frame that drew it at 200, so the 256 x 256 decoding stays. 600 needs 1024 x
  // 1024, as 512 would not cover it.
  ASSERT_NE(cache.get("art/big.jpg", PictureSize{600, 600}), nullptr);
  EXPECT_EQ(cache.decodedBytes(), 256u * 256 * 4 + 1024u * 1024 * 4);
}

}  // namespace
}  // namespace ebook
