/*
 * Checks the mixer's signal and channel count with short test tones, and the SDL sound system with
 * its device present, absent or asleep. The mixer tests drive everything on one thread: a play,
 * then alternating pump and mix calls, one pair per period, so that two mixers given the same
 * calls can be compared sample by sample. The tests on SdlMixer have no such control over time, as
 * the device runs by itself, so those that depend on its progress poll for a state with a
 * deadline. Signals are interleaved stereo floats, so frame f is found at samples 2f and 2f + 1.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "desktop/Mixer.hpp"
#include "desktop/SdlMixer.hpp"

namespace fs = std::filesystem;

namespace ebook {
namespace {

// Frames, not samples: at 48 kHz one period lasts about 5.3 ms and fills 512 floats.
constexpr std::size_t kPeriod = 256;
const fs::path kData = fs::path(EBOOK_SOURCE_DIR) / "tests/desktop/data";

// A book folder with the test tones and a few broken files made from them.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders. A parameterized test's name holds a slash, which adds a folder level that
    // create_directories makes as well.
    dir_ = fs::temp_directory_path() / ("mixer-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers must go first: copy_file and create_symlink throw when their target already
    // exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "media");
    fs::copy_file(kData / "tone440_mono22k.mp3", dir_ / "media/mono.mp3");
    fs::copy_file(kData / "tone660_stereo44k.mp3", dir_ / "media/stereo.mp3");
    const std::string tone = bytesOf(dir_ / "media/mono.mp3");
    write("media/truncated-header.mp3", tone.substr(0, 3));
    write("media/truncated-half.mp3", tone.substr(0, tone.size() / 2));
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string noise(8192, '\0');
    for (char& c : noise) c = char(rng());
    write("media/random.mp3", noise);
    write("media/empty.mp3", "");
    fs::create_directories(dir_ / "media/folder.mp3");
    ::mkfifo((dir_ / "media/fifo.mp3").c_str(), 0600);
    // The target is absolute because a link's relative target is resolved from the link's own
    // folder. It leads to a tone that decodes well, so only its place outside the book folder can
    // make it fail.
    fs::create_symlink(fs::absolute(kData / "tone440_mono22k.mp3"), dir_ / "media/outside.mp3");
    fs::create_symlink("mono.mp3", dir_ / "media/inside.mp3");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next step reads it.
  void write(const std::string& rel, const std::string& bytes) { std::ofstream(dir_ / rel, std::ios::binary) << bytes; }

  // Runs the decoding side and the callback for `periods` device periods; returns the signal.
  static std::vector<float> run(Mixer& m, std::size_t periods) {
    std::vector<float> out(2 * kPeriod * periods);
    for (std::size_t p = 0; p < periods; ++p) {
      m.pump();
      m.mix(out.data() + 2 * kPeriod * p, kPeriod);
    }
    return out;
  }
  // Gives the position just after the last audible frame, not a count of audible ones: leading
  // silence and gaps are included, and full silence gives 0. If sample 511 is the last one above
  // the threshold, the result is 511 / 2 + 1 = 256.
  static std::size_t soundingFrames(const std::vector<float>& s) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (std::fabs(s[i]) > 1e-4f) last = i / 2 + 1;
    return last;
  }

  fs::path dir_;
};

TEST_F(MixerTest, AToneSoundsForItsLengthOnBothSidesAtItsPitch) {
  Mixer m(dir_.string());
  const ChannelId id = m.play("media/mono.mp3");
  EXPECT_NE(id, 0u);
  EXPECT_EQ(m.liveChannels(), 1u);
  // Two seconds are 375 periods, enough for the one-second tone to end and leave the live count.
  const std::vector<float> s = run(m, 2 * Mixer::kRate / kPeriod);
  EXPECT_NEAR(double(soundingFrames(s)) / Mixer::kRate, 1.0, 0.08);
  EXPECT_EQ(m.liveChannels(), 0u);
  int crossings = 0;
  float peak = 0;
  for (std::size_t f = 1; f < std::size_t(Mixer::kRate); ++f) EXPECT_FLOAT_EQ(s[2 * f], s[2 * f + 1]) << "frame " << f;
  // Half a second from the middle of the tone.
  for (std::size_t f = Mixer::kRate / 4; f < 3 * Mixer::kRate / 4; ++f) {
    // Each cycle changes sign twice, so 440 Hz over half a second gives 220 cycles and 440
    // crossings.
    crossings += (s[2 * f - 2] < 0) != (s[2 * f] < 0);
    peak = std::max(peak, std::fabs(s[2 * f]));
  }
  EXPECT_NEAR(crossings, 440, 4) << "a 440 Hz tone resampled to 48 kHz";
  EXPECT_GT(peak, 0.4f);
}

TEST_F(MixerTest, AStereoFileAt44kIsResampledToItsLength) {
  Mixer m(dir_.string());
  m.play("media/stereo.mp3");
  const std::vector<float> s = run(m, Mixer::kRate / kPeriod);
  EXPECT_NEAR(double(soundingFrames(s)) / Mixer::kRate, 0.5, 0.06);
}

// Every broken request gives a silent channel: the mix is exactly what the good channel gives alone.
class BrokenFileTest : public MixerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenFileTest, GivesASilentChannelWhileAnotherPlaysOn) {
  Mixer alone(dir_.string());
  alone.play("media/mono.mp3");
  // 300 periods are 76800 frames or 1.6 s, so the comparison covers the whole tone and its end.
  const std::vector<float> reference = run(alone, 300);

  Mixer m(dir_.string());
  const ChannelId good = m.play("media/mono.mp3");
  const ChannelId broken = m.play(GetParam());
  EXPECT_NE(broken, 0u);
  EXPECT_NE(broken, good);
  // A broken request still gets an id of its own but is not counted as live.
  EXPECT_EQ(m.liveChannels(), 1u);
  EXPECT_EQ(run(m, 300), reference);
  m.stop(broken);
  // The good tone ended during the run, so the count is 0 here without a stop for it.
  EXPECT_EQ(m.liveChannels(), 0u);
}

// The cases cover a missing file, data that cannot be decoded, things that are not regular files
// and paths that leave the book folder. The pipe has no writer, so a plain blocking open of it for
// reading would hang the test.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFileTest,
                         ::testing::Values("media/missing.mp3", "media/random.mp3", "media/truncated-header.mp3",
                                           "media/empty.mp3", "media/folder.mp3", "media/fifo.mp3", "media/outside.mp3",
                                           "../media/mono.mp3", "/etc/passwd", ""));

TEST_F(MixerTest, ASymlinkThatStaysInsideTheBookPlays) {
  Mixer m(dir_.string());
  m.play("media/inside.mp3");
  EXPECT_EQ(m.liveChannels(), 1u);
  EXPECT_NEAR(double(soundingFrames(run(m, 2 * Mixer::kRate / kPeriod))) / Mixer::kRate, 1.0, 0.08);
}

TEST_F(MixerTest, ATruncatedFilePlaysWhatItHoldsAndEnds) {
  Mixer m(dir_.string());
  m.play("media/stereo.mp3");
  m.play("media/truncated-half.mp3");
  // 12000 / 256 rounds down to 46 periods, about 0.245 s, when both sounds must still be live. The
  // 93 periods after it bring the total to about 0.74 s, past the end of both.
  std::vector<float> s = run(m, Mixer::kRate / 4 / kPeriod);
  EXPECT_EQ(m.liveChannels(), 2u);
  run(m, Mixer::kRate / 2 / kPeriod);
  EXPECT_EQ(m.liveChannels(), 0u) << "both end: the stereo tone after 0.5 s, the cut one after about 0.5 s";
  Mixer cut(dir_.string());
  cut.play("media/truncated-half.mp3");
  EXPECT_NEAR(double(soundingFrames(run(cut, Mixer::kRate / kPeriod))) / Mixer::kRate, 0.5, 0.1);
}

// After a stop the channel fades out (5 ms, behind the limiter's look-ahead) within two periods.
constexpr std::size_t kStopPeriods = 2;
static_assert(kStopPeriods * kPeriod >= Mixer::kFadeFrames + MixLimiter::kLookAheadFrames);

TEST_F(MixerTest, StopSilencesTheChannelWithinTwoPeriodsAndLeavesOthers) {
  Mixer m(dir_.string());
  const ChannelId a = m.play("media/mono.mp3");
  m.play("media/stereo.mp3");
  run(m, 10);
  m.stop(a);
  // The count drops at the stop itself, while the channel has yet to fade out in the mix.
  EXPECT_EQ(m.liveChannels(), 1u);
  Mixer onlyStereo(dir_.string());
  onlyStereo.play("media/stereo.mp3");
  const std::vector<float> tail = run(onlyStereo, 20);
  const std::vector<float> after = run(m, 10);
  // The run after the stop begins at period 10 of the mix, so its period 2 lines up with period 12
  // of the lone stereo tone. The remaining 8 periods must match exactly.
  EXPECT_TRUE(std::equal(after.begin() + 2 * kPeriod * kStopPeriods, after.end(),
                         tail.begin() + 2 * kPeriod * (10 + kStopPeriods)))
      << "what remains is the other channel alone";
}

TEST_F(MixerTest, StopAllEndsEverythingStartedBeforeItEvenAMomentBefore) {
  Mixer m(dir_.string());
  m.play("media/mono.mp3");
  run(m, 5);
  m.play("media/stereo.mp3");
  // The stereo sound has not been through a single pump or mix yet, so the stop has to reach a
  // play that is still fresh.
  m.stopAll();
  EXPECT_EQ(m.liveChannels(), 0u);
  const std::vector<float> s = run(m, 4);
  EXPECT_LE(soundingFrames(s), Mixer::kFadeFrames + MixLimiter::kLookAheadFrames);
  m.play("media/stereo.mp3");
  EXPECT_GT(soundingFrames(run(m, 4)), 0u) << "a play after the stop-all sounds";
}

TEST_F(MixerTest, StoppingAnUnknownOrFinishedChannelIsHarmless) {
  Mixer m(dir_.string());
  const ChannelId id = m.play("media/stereo.mp3");
  // 187 periods last almost a second, so the half-second tone has finished by itself before its id
  // is stopped.
  run(m, Mixer::kRate / kPeriod);
  m.stop(id);
  m.stop(id + 100);
  m.stop(0);
  EXPECT_EQ(m.liveChannels(), 0u);
}

TEST_F(MixerTest, ManyChannelsSumUpToFullScale) {
  Mixer m(dir_.string());
  // All six start before the first mix and so run in phase. With a peak above 0.4 each, their sum
  // would pass 2.4, and the limiter has to bring it down to exactly full scale.
  for (int i = 0; i < 6; ++i) m.play("media/mono.mp3");
  EXPECT_EQ(m.liveChannels(), 6u);
  const std::vector<float> s = run(m, 40);
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_FLOAT_EQ(*hi, 1.0f);
  EXPECT_FLOAT_EQ(*lo, -1.0f);
}

TEST_F(MixerTest, PlayHasSamplesReadyBeforeAnyDecodingAhead) {
  Mixer m(dir_.string());
  m.play("media/stereo.mp3");
  std::vector<float> out(2 * kPeriod);
  // There is deliberately no pump before this mix: play alone must have decoded enough for a
  // period. Only the period's last frame has to sound, which leaves room for the limiter's delay
  // at its start.
  m.mix(out.data(), kPeriod);
  EXPECT_EQ(soundingFrames(out), kPeriod);
}

TEST(SoundSystemOpen, FallsBackToSilenceWithoutAnAudioDevice) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // The driver variable is set only around the open, so that later tests do not inherit it.
  std::unique_ptr<SoundSystem> s = SdlMixer::open(kData.string());
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(s);
  // The fallback is another kind of SoundSystem. It still hands out distinct nonzero ids, but its
  // live count stays at 0.
  EXPECT_EQ(dynamic_cast<SdlMixer*>(s.get()), nullptr);
  const ChannelId a = s->play("tone440_mono22k.mp3");
  const ChannelId b = s->play("tone440_mono22k.mp3");
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(s->liveChannels(), 0u);
  s->stop(a);
  s->stopAll();
}

TEST(SoundSystemOpen, UsesTheDeviceWhenThereIsOne) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<SoundSystem> s = SdlMixer::open(kData.string());
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(dynamic_cast<SdlMixer*>(s.get()), nullptr);
  s->play("tone440_mono22k.mp3");
  EXPECT_EQ(s->liveChannels(), 1u);
  s->stopAll();
  EXPECT_EQ(s->liveChannels(), 0u);
}

// Waits (at most 20 s) for the worker thread to bring `done` about.
template <typename Done>
bool waitFor(Done done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Asks once more after the loop, so a condition that comes true right at the deadline still
  // counts. The condition is called repeatedly and must bear that.
  return done();
}

// A mixer on SDL's dummy device that lets it go after 200 ms of quiet, once it has: long enough for the
// worker to wake within it on a loaded machine.
struct SleepingDevice : ::testing::Test {
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    s = SdlMixer::open(kData.string(), std::chrono::milliseconds(200));
    ::unsetenv("SDL_AUDIODRIVER");
    mixer = dynamic_cast<SdlMixer*>(s.get());
    ASSERT_NE(mixer, nullptr);
    // Each test starts from a closed device. A fatal failure here keeps the test body from
    // running, so the bodies may use the mixer pointer unchecked.
    ASSERT_TRUE(waitFor([&] { return !mixer->deviceOpen(); }));
  }
  std::unique_ptr<SoundSystem> s;
  // Points into the object that s owns and is valid only as long as s holds it.
  SdlMixer* mixer = nullptr;
};

// The device is let go once nothing has sounded for the linger time and opened again for the next sound.
TEST_F(SleepingDevice, IsTakenBackToPlayAndLetGoWhenSilent) {
  // The second round shows that a device opened again after a sleep can be let go and reopened
  // once more.
  for (int round = 0; round < 2; ++round) {
    s->play("tone440_mono22k.mp3");
    EXPECT_EQ(s->liveChannels(), 1u);
    EXPECT_TRUE(waitFor([&] { return mixer->deviceOpen(); }));
    // The count can reach 0 without a stop only if the reopened device really plays the tone to
    // its end.
    EXPECT_TRUE(waitFor([&] { return s->liveChannels() == 0; })) << "the sound never ended";
    EXPECT_TRUE(waitFor([&] { return !mixer->deviceOpen(); }));
  }
}

// Moving the pointer wakes a sleeping device before any sound is asked for, and it sleeps again after.
TEST_F(SleepingDevice, WakesAheadOfAnExpectedSound) {
  s->expectSound();
  EXPECT_TRUE(waitFor([&] { return mixer->deviceOpen(); }));
  EXPECT_TRUE(waitFor([&] { return !mixer->deviceOpen(); })) << "no sound came: it sleeps again";
}

}  // namespace
}  // namespace ebook
