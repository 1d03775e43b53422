/*
 * Runs Mp3Verdict::of over files of a sound corpus and checks the kind, wording and playable flag
 * it returns for each, then the length and source format of two of them. One table drives the
 * parameterised test, so covering another file takes a new row and the file itself in the corpus
 * folder.
 */
#include "desktop/Mp3Verdict.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace ebook {
namespace {

// The build has to define this macro as the corpus folder, or the test does not compile.
const std::filesystem::path kCorpus = EBOOK_SOUND_CORPUS;

struct VerdictCase {
  const char* file;
  Mp3Verdict::Kind kind;
  const char* described;
};

class Mp3VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Mp3VerdictTest, NamesWhatTheFileHolds) {
  const Mp3Verdict v = Mp3Verdict::of(kCorpus, GetParam().file);
  EXPECT_EQ(v.kind, GetParam().kind);
  EXPECT_EQ(v.describe(), GetParam().described);
  // Only MpegAudio may count as playable: a recognised WAV, Ogg or FLAC file must still be
  // refused.
  EXPECT_EQ(v.plays(), GetParam().kind == Mp3Verdict::Kind::MpegAudio);
}

using Kind = Mp3Verdict::Kind;
// The last row names the corpus folder itself, which must count as unreadable, not as empty.
INSTANTIATE_TEST_SUITE_P(
    Corpus, Mp3VerdictTest,
    ::testing::Values(VerdictCase{"mono22k.mp3", Kind::MpegAudio, "MPEG audio"},
                      VerdictCase{"layer2.mp3", Kind::MpegAudio, "MPEG audio"},
                      VerdictCase{"riff.mp3", Kind::MpegAudio, "MPEG audio"},
                      VerdictCase{"bigtag.mp3", Kind::MpegAudio, "MPEG audio"},
                      VerdictCase{"wav.mp3", Kind::Wav, "a WAV file"},
                      VerdictCase{"ogg.mp3", Kind::Ogg, "an Ogg file"},
                      VerdictCase{"flac.mp3", Kind::Flac, "a FLAC file"},
                      VerdictCase{"empty.mp3", Kind::Empty, "an empty file"},
                      VerdictCase{"noise.mp3", Kind::Undecodable, "not MPEG audio (no frame decodes)"},
                      VerdictCase{"missing.mp3", Kind::Unreadable, "a missing or unreadable file"},
                      VerdictCase{".", Kind::Unreadable, "a missing or unreadable file"}));

TEST(Mp3Verdict, GivesTheLengthAsPlayedAndTheSourceFormat) {
  const Mp3Verdict joined = Mp3Verdict::of(kCorpus, "joined.mp3");
  EXPECT_NEAR(joined.seconds, 4.04, 0.08) << "both parts of a joined file";
  EXPECT_EQ(joined.sourceRate, 44100);
  EXPECT_EQ(joined.sourceChannels, 2);
  const Mp3Verdict mono = Mp3Verdict::of(kCorpus, "mono22k.mp3");
  // 25 x 576 = 14400 samples at 22050 a second last about 0.653 s.
  EXPECT_NEAR(mono.seconds, 14400.0 / 22050, 0.001) << "25 frames of 576 samples, with no Info header to trim them";
  EXPECT_EQ(mono.sourceRate, 22050);
  EXPECT_EQ(mono.sourceChannels, 1);
}

}  // namespace
}  // namespace ebook
