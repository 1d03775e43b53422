// Sound devices that come and go, through SDL's disk driver: a device is a file the driver writes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "desktop/SdlMixer.hpp"

namespace fs = std::filesystem;

namespace ebook {
namespace {

const std::string kCorpus = EBOOK_SOUND_CORPUS;

template <typename Done>
bool waitFor(Done done, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

bool holdsSound(const fs::path& raw) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> block(4096);
  while (in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size() * sizeof(float))) || in.gcount() > 0) {
    for (std::size_t i = 0; i < std::size_t(in.gcount()) / sizeof(float); ++i)
      if (std::fabs(block[i]) > 0.1f) return true;
  }
  return false;
}

// The disk driver writes to `device`; the test makes it appear, vanish or change by what is there.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("device-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", device().c_str(), 1);
    ::testing::internal::CaptureStderr();
  }
  void TearDown() override {
    sound_.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing is printed";
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    fs::remove_all(dir_);
  }
  // A file in a folder that does not exist yet: no device until the folder is made.
  fs::path device() const { return dir_ / "card" / "out.raw"; }
  void open() {
    sound_ = SdlMixer::open(kCorpus);
    mixer_ = dynamic_cast<SdlMixer*>(sound_.get());
    ASSERT_NE(mixer_, nullptr) << "an audio system with no device yet is still one";
  }

  fs::path dir_;
  std::unique_ptr<SoundSystem> sound_;
  SdlMixer* mixer_ = nullptr;
};

TEST_F(DeviceTest, WithNoDeviceTheBookRunsSilentThenTakesOneThatAppears) {
  open();
  EXPECT_FALSE(mixer_->deviceOpen());
  sound_->play("blip50ms.mp3");
  EXPECT_TRUE(waitFor([&] { return sound_->liveChannels() == 0; })) << "the sound ends unheard";
  sound_->expectSound();
  EXPECT_FALSE(mixer_->deviceOpen());

  fs::create_directories(device().parent_path());
  SDL_Event added{};
  added.type = SDL_AUDIODEVICEADDED;
  SDL_PushEvent(&added);
  EXPECT_TRUE(waitFor([&] { return mixer_->deviceOpen(); })) << "opened when the device appeared";
  sound_->play("blip50ms.mp3");
  EXPECT_TRUE(waitFor([&] { return holdsSound(device()); })) << "the next sound is heard";
}

TEST_F(DeviceTest, ADeviceThatAppearedIsTakenForTheNextSound) {
  open();
  EXPECT_FALSE(mixer_->deviceOpen());
  fs::create_directories(device().parent_path());
  sound_->play("blip50ms.mp3");
  EXPECT_TRUE(waitFor([&] { return holdsSound(device()); }));
  EXPECT_TRUE(mixer_->deviceOpen());
}

// A device that fails part-way (a file that may grow no further, as a USB device unplugged) leaves the
// book running, and the sound goes on through the new default device.
TEST_F(DeviceTest, ADeviceThatDisappearsMidSoundIsReplacedByTheNewDefault) {
  fs::create_directories(device().parent_path());
  const fs::path first = dir_ / "first.raw", second = dir_ / "second.raw";
  std::ofstream(first).flush();
  fs::create_symlink(first, device());
  constexpr rlim_t kFirstDeviceBytes = 48000 * 8 / 4;  // a quarter of a second
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit unlimited = limit;
  limit.rlim_cur = kFirstDeviceBytes;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  open();
  ASSERT_TRUE(mixer_->deviceOpen());
  fs::remove(device());
  fs::create_symlink(second, device());
  sound_->play("joined.mp3");
  // The limit stays until the new device is open: a write cut short at the limit is retried by stdio,
  // and lifted in between, the retry would succeed and the first device would never fail.
  const bool replaced = waitFor([&] { return fs::file_size(first) >= kFirstDeviceBytes && fs::exists(second); });
  ::setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, previous);
  ASSERT_TRUE(replaced) << "the first device fails and a new one is opened";
  EXPECT_TRUE(waitFor([&] { return fs::exists(second) && holdsSound(second); })) << "the new device is taken";
  EXPECT_TRUE(waitFor([&] { return sound_->liveChannels() == 0; })) << "and the sound plays to its end";
}

// On a machine without a sound card ALSA would report each look for one on standard error.
TEST_F(DeviceTest, TheSystemsOwnDriverPrintsNothingEitherWay) {
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  sound_ = SdlMixer::open(kCorpus);
  sound_->play("blip50ms.mp3");
  sound_->expectSound();
  EXPECT_TRUE(waitFor([&] { return sound_->liveChannels() == 0; }));
}

}  // namespace
}  // namespace ebook
