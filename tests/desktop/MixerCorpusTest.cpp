// The mixer's own output for files as studios, editors and batch tools make them (the corpus that
// make-sound-corpus.sh makes with the encoders on the machine), measured against what each file holds.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "desktop/Mixer.hpp"
#include "desktop/Mp3Decoder.hpp"

namespace ebook {
namespace {

const std::string kCorpus = EBOOK_SOUND_CORPUS;
constexpr std::size_t kPeriod = 256;
constexpr double kSilence = 1e-4;

// One channel of a signal and its rate.
struct Signal {
  std::vector<float> left;
  double rate = 0;

  double seconds(std::size_t frames) const { return double(frames) / rate; }
  // Frames up to the last one that sounds.
  std::size_t soundingFrames() const {
    for (std::size_t i = left.size(); i > 0; --i)
      if (std::fabs(left[i - 1]) > kSilence) return i;
    return 0;
  }
  double rms(std::size_t from, std::size_t to) const {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(left[i]) * left[i];
    return std::sqrt(sum / double(to - from));
  }
};

// What the file holds at its own rate, from the decoding library alone.
Signal sourceOf(const std::string& file) {
  Signal s;
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
  if (mpg123_open(mh, (kCorpus + "/" + file).c_str()) == MPG123_OK) {
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(mh, &rate, &channels, &encoding);
    s.rate = double(rate);
    std::vector<float> block(8192);
    std::size_t bytes = 0;
    while (mpg123_read(mh, block.data(), block.size() * sizeof(float), &bytes) == MPG123_OK || bytes > 0) {
      for (std::size_t i = 0; i < bytes / sizeof(float); i += std::size_t(channels)) s.left.push_back(block[i]);
      if (bytes == 0) break;
    }
  }
  mpg123_delete(mh);
  return s;
}

// Pumps and mixes in `block`-frame periods until the mixer is silent again; the left channel, from
// the first frame after the limiter's delay, so that it lines up with the source.
Signal mixToEnd(Mixer& m, std::size_t block = 4096) {
  Signal s{{}, double(Mixer::kRate)};
  std::vector<float> out(2 * block);
  std::size_t skip = MixLimiter::kLookAheadFrames;
  do {
    m.pump();
    m.mix(out.data(), block);
    for (std::size_t i = std::exchange(skip, 0); i < block; ++i) s.left.push_back(out[2 * i]);
  } while (!m.silent());
  return s;
}

Signal playToEnd(const std::string& file) {
  Mixer m(kCorpus);
  m.play(file);
  return mixToEnd(m);
}

int risingCrossings(const Signal& s, double from, double to) {
  int n = 0;
  for (std::size_t i = std::size_t(from * s.rate) + 1; i < std::size_t(to * s.rate); ++i)
    n += s.left[i - 1] < 0 && s.left[i] >= 0;
  return n;
}

TEST(MixerCorpus, AJoinedFilePlaysBothItsParts) {
  const Signal s = playToEnd("joined.mp3");
  const double length = s.seconds(s.soundingFrames());
  EXPECT_GE(length, 4.04) << "two parts of 2.02 s";
  EXPECT_LE(length, 4.12) << "each part's own encoder delay and padding at most";
  EXPECT_NEAR(risingCrossings(s, 0.5, 1.5), 440, 2);
  EXPECT_NEAR(risingCrossings(s, 2.6, 3.6), 660, 2);
}

// The end of a sound is all there: it stops where the file's own signal stops, at its own level.
class SoundEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(SoundEnd, IsPlayedToTheLastMillisecond) {
  const Signal source = sourceOf(GetParam());
  const Signal played = playToEnd(GetParam());
  const double sourceEnd = source.seconds(source.soundingFrames());
  const double playedEnd = played.seconds(played.soundingFrames());
  EXPECT_NEAR(playedEnd, sourceEnd, 0.001);
  // The last 5 ms of the tone proper, before the encoder's fade to its end.
  const double from = sourceEnd - 0.015, to = sourceEnd - 0.010;
  const double sourceLevel = source.rms(std::size_t(from * source.rate), std::size_t(to * source.rate));
  const double playedLevel = played.rms(std::size_t(from * played.rate), std::size_t(to * played.rate));
  EXPECT_GT(sourceLevel, 0.1);
  EXPECT_NEAR(20 * std::log10(playedLevel / sourceLevel), 0.0, 0.5) << "dB";
}

INSTANTIATE_TEST_SUITE_P(Corpus, SoundEnd, ::testing::Values("mono22k.mp3", "mono32k.mp3", "blip50ms.mp3"));

// Runs the mixer for `frames` frames (whole periods); both channels, interleaved.
std::vector<float> mixFor(Mixer& m, std::size_t frames) {
  std::vector<float> out(2 * frames);
  for (std::size_t at = 0; at < frames; at += kPeriod) {
    m.pump();
    m.mix(out.data() + 2 * at, std::min(kPeriod, frames - at));
  }
  return out;
}

float largestStep(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
  float step = 0;
  for (std::size_t f = from + 1; f < to; ++f)
    for (int c = 0; c < 2; ++c) step = std::max(step, std::fabs(stereo[2 * f + c] - stereo[2 * f - 2 + c]));
  return step;
}

TEST(MixerCorpus, AStopFadesOutOverFiveMillisecondsWithoutAStep) {
  Mixer m(kCorpus);
  const ChannelId id = m.play("loud.mp3");
  const std::size_t before = 40 * kPeriod;
  std::vector<float> s = mixFor(m, before);
  m.stop(id);
  const std::vector<float> after = mixFor(m, 4 * kPeriod);
  s.insert(s.end(), after.begin(), after.end());
  const float ownStep = largestStep(s, before / 2, before);
  float peak = 0;
  for (std::size_t f = before / 2; f < before; ++f) peak = std::max(peak, std::fabs(s[2 * f]));
  // The encoded tone's own steps vary by a fraction of a percent over time; a click is many times it.
  EXPECT_LE(largestStep(s, before - 1, s.size() / 2), ownStep * 1.01f) << "no click: no step beyond the tone's own";
  // What was in the look-ahead plays as it was; then the level falls along the fade to nothing.
  const std::size_t fadeStart = before + MixLimiter::kLookAheadFrames;
  float fadeFirstHalf = 0;
  for (std::size_t k = 0; k < Mixer::kFadeFrames; ++k) {
    const float bound = peak * Mixer::fadeGain(k) + 1e-4f;
    ASSERT_LE(std::fabs(s[2 * (fadeStart + k)]), bound) << "fade frame " << k;
    if (k < Mixer::kFadeFrames / 2) fadeFirstHalf = std::max(fadeFirstHalf, std::fabs(s[2 * (fadeStart + k)]));
  }
  EXPECT_GT(fadeFirstHalf, 0.5f * peak) << "a fade, not a cut";
  for (std::size_t f = fadeStart + Mixer::kFadeFrames; f < s.size() / 2; ++f) ASSERT_EQ(s[2 * f], 0.0f) << f;
}

TEST(MixerCorpus, StopAllFadesEveryChannel) {
  Mixer m(kCorpus);
  for (int i = 0; i < 3; ++i) {
    m.play("loud.mp3");
    mixFor(m, 7 * kPeriod);
  }
  std::vector<float> s = mixFor(m, 8 * kPeriod);
  const std::size_t before = s.size() / 2;
  m.stopAll();
  const std::vector<float> after = mixFor(m, 4 * kPeriod);
  s.insert(s.end(), after.begin(), after.end());
  EXPECT_LE(largestStep(s, before - 1, s.size() / 2), largestStep(s, 0, before) * 1.01f);
  const std::size_t silentFrom = before + MixLimiter::kLookAheadFrames + Mixer::kFadeFrames;
  EXPECT_TRUE(std::all_of(s.begin() + std::ptrdiff_t(2 * silentFrom), s.end(), [](float v) { return v == 0; }));
}

// Under any load the signal stays within full scale and keeps its shape: no flat tops of clipping.
class Overlapping : public ::testing::TestWithParam<int> {};

TEST_P(Overlapping, LoudSoundsNeverGoBeyondFullScale) {
  Mixer m(kCorpus);
  std::vector<float> s;
  for (int i = 0; i < GetParam(); ++i) {
    m.play("loud.mp3");
    const std::vector<float> p = mixFor(m, kPeriod);
    s.insert(s.end(), p.begin(), p.end());
  }
  const std::vector<float> rest = mixFor(m, std::size_t(Mixer::kRate) / 2);
  s.insert(s.end(), rest.begin(), rest.end());
  EXPECT_LE(*std::max_element(s.begin(), s.end()), 1.0f);
  EXPECT_GE(*std::min_element(s.begin(), s.end()), -1.0f);
  EXPECT_GT(*std::max_element(s.begin(), s.end()), 0.95f) << "the limited sum is still loud";
  std::size_t flat = 0;
  for (std::size_t i = 2; i < s.size(); ++i) flat += std::fabs(s[i]) > 0.999f && s[i] == s[i - 2];
  EXPECT_EQ(flat, 0u) << "samples held at full scale";
}

INSTANTIATE_TEST_SUITE_P(Load, Overlapping, ::testing::Values(2, 50));

TEST(MixerCorpus, ASingleSoundNearFullScalePassesUnchanged) {
  Mp3Decoder decoder;
  ASSERT_TRUE(decoder.open(SafeFile::openInside(kCorpus, "loud.mp3")));
  std::vector<float> decoded;
  std::vector<float> block(2 * 4096);
  while (!decoder.ended()) {
    int reads = 4;
    const std::size_t n = decoder.decode(block.data(), 4096, reads);
    decoded.insert(decoded.end(), block.begin(), block.begin() + std::ptrdiff_t(2 * n));
  }
  const float peak = std::fabs(*std::max_element(decoded.begin(), decoded.end(), [](float a, float b) {
    return std::fabs(a) < std::fabs(b);
  }));
  ASSERT_GT(peak, 0.95f);
  ASSERT_LE(peak, 1.0f);
  Mixer m(kCorpus);
  m.play("loud.mp3");
  const std::vector<float> s = mixFor(m, decoded.size() / 2 + MixLimiter::kLookAheadFrames);
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), s.begin() + 2 * MixLimiter::kLookAheadFrames));
}

// The power spectrum of `frames` frames from `from` (a power of two), through a Kaiser window whose
// side lobes lie far below anything measured here.
std::vector<double> powerSpectrum(const Signal& s, std::size_t from, std::size_t frames) {
  constexpr double kBeta = 20;
  const auto besselI0 = [](double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 60; ++k) {
      term *= (x / (2 * k)) * (x / (2 * k));
      sum += term;
    }
    return sum;
  };
  std::vector<std::complex<double>> a(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = 2.0 * double(i) / double(frames - 1) - 1.0;
    a[i] = s.left[from + i] * besselI0(kBeta * std::sqrt(std::max(0.0, 1 - t * t))) / besselI0(kBeta);
  }
  for (std::size_t i = 1, j = 0; i < frames; ++i) {
    std::size_t bit = frames >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= frames; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / double(len));
    for (std::size_t i = 0; i < frames; i += len) {
      std::complex<double> wk = 1;
      for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  std::vector<double> power(frames / 2);
  for (std::size_t i = 0; i < power.size(); ++i) power[i] = std::norm(a[i]);
  return power;
}

// The strongest component away from the tone, in dB below the tone.
double spurLevel(const Signal& s, double tone) {
  constexpr std::size_t kFrames = 1 << 16;
  const std::vector<double> power = powerSpectrum(s, std::size_t(s.rate / 2), kFrames);
  const double binHz = s.rate / double(kFrames);
  const std::size_t toneBin = std::size_t(std::lround(tone / binHz));
  // The encoder's own side bands (its frames modulate the tone) lie within 50 Hz of it.
  const std::size_t guard = std::size_t(50 / binHz);
  double spur = 0;
  for (std::size_t b = std::size_t(20 / binHz); b < power.size(); ++b)
    if (b + guard < toneBin || b > toneBin + guard) spur = std::max(spur, power[b]);
  const double peak = *std::max_element(power.begin() + std::ptrdiff_t(toneBin - guard),
                                        power.begin() + std::ptrdiff_t(toneBin + guard));
  return 10 * std::log10(spur / peak);
}

class ResampledSine : public ::testing::TestWithParam<const char*> {};

TEST_P(ResampledSine, HasNoSpurAboveMinus90Decibels) {
  const Signal source = sourceOf(GetParam());
  const Signal played = playToEnd(GetParam());
  const double sourceSpur = spurLevel(source, 1000), playedSpur = spurLevel(played, 1000);
  RecordProperty("source_spur_db", std::to_string(sourceSpur));
  RecordProperty("played_spur_db", std::to_string(playedSpur));
  EXPECT_LT(playedSpur, -90) << "the file itself: " << sourceSpur << " dB";
}

INSTANTIATE_TEST_SUITE_P(Corpus, ResampledSine, ::testing::Values("sine1k_44k.mp3", "sine1k_22k.mp3"));

// An hour of 44.1 kHz audio keeps its length: each of its sixty minutes takes as long as the minute
// played alone, to a frame, so the last one ends where an exact rate puts it.
TEST(MixerCorpus, AnHourLongFileEndsOnTime) {
  const Signal minuteSource = sourceOf("minute.mp3");
  const Signal minute = playToEnd("minute.mp3");
  const Signal hour = playToEnd("hour.mp3");
  const double expected = double(minute.soundingFrames()) +
                          59.0 * double(minuteSource.left.size()) * Mixer::kRate / minuteSource.rate;
  const double offsetMs = (double(hour.soundingFrames()) - expected) * 1000.0 / Mixer::kRate;
  RecordProperty("hour_offset_ms", std::to_string(offsetMs));
  EXPECT_NEAR(offsetMs, 0.0, 10.0);
}

}  // namespace
}  // namespace ebook
