#include "desktop/SdlMixer.hpp"

#include <SDL.h>

#include "desktop/NullMixer.hpp"

namespace ebook {

namespace {
// While channels are decoding the worker tops up their rings this often; a ring holds about 340 ms.
constexpr std::chrono::milliseconds kPumpPeriod{5};
// How often an open device with nothing left to decode is looked at for silence.
constexpr std::chrono::milliseconds kSilenceCheck{250};
}  // namespace

std::unique_ptr<SoundSystem> SdlMixer::open(const std::string& bookDir, std::chrono::milliseconds linger) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::make_unique<NullMixer>();
  std::unique_ptr<SdlMixer> mixer(new SdlMixer(bookDir, linger));
  if (!mixer->openDevice()) return std::make_unique<NullMixer>();
  mixer->lastSound_ = std::chrono::steady_clock::now();
  mixer->worker_ = std::thread(&SdlMixer::decodeLoop, mixer.get());
  return mixer;
}

SdlMixer::SdlMixer(const std::string& bookDir, std::chrono::milliseconds linger) : mixer_(bookDir), linger_(linger) {}

SdlMixer::~SdlMixer() {
  {
    std::lock_guard lock(wakeMutex_);
    quit_ = true;
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
  closeDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::openDevice() {
  SDL_AudioSpec want{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kPeriodFrames;
  want.callback = &SdlMixer::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants, so the callback always mixes this.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_) SDL_PauseAudioDevice(device_, 0);
  return device_ != 0;
}

void SdlMixer::closeDevice() {
  if (const std::uint32_t device = device_.exchange(0)) SDL_CloseAudioDevice(device);
}

ChannelId SdlMixer::play(const std::string& path) {
  const ChannelId id = mixer_.play(path);
  {
    std::lock_guard lock(wakeMutex_);
    newWork_ = true;
  }
  wake_.notify_one();
  return id;
}

// Called for every pointer move: the worker is woken only while the device sleeps.
void SdlMixer::expectSound() {
  lastExpected_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  if (device_) return;
  {
    std::lock_guard lock(wakeMutex_);
    newWork_ = true;
  }
  wake_.notify_one();
}

void SdlMixer::decodeLoop() {
  bool busy = false;
  for (;;) {
    {
      std::unique_lock lock(wakeMutex_);
      const auto ready = [this] { return newWork_ || quit_; };
      if (busy)
        wake_.wait_for(lock, kPumpPeriod, ready);
      else if (device_)
        wake_.wait_for(lock, kSilenceCheck, ready);
      else
        wake_.wait(lock, ready);
      if (quit_) return;
      newWork_ = false;
    }
    busy = mixer_.pump();
    keepDeviceFor(!mixer_.silent());
  }
}

// The device is opened for a sound, or when one is expected, and let go once nothing has sounded or
// been expected for the linger time.
void SdlMixer::keepDeviceFor(bool sounding) {
  using Clock = std::chrono::steady_clock;
  const auto now = Clock::now();
  const Clock::time_point expected{Clock::duration(lastExpected_.load(std::memory_order_relaxed))};
  if (sounding) lastSound_ = now;
  if (sounding || now - expected < linger_) {
    // The device went away: what waits for it ends unheard, as on a silent machine.
    if (!device_ && !openDevice()) mixer_.releaseAll();
  } else if (device_ && now - lastSound_ >= linger_) {
    closeDevice();
  }
}


void SdlMixer::callback(void* self, std::uint8_t* stream, int len) {
  static_cast<SdlMixer*>(self)->mixer_.mix(reinterpret_cast<float*>(stream), std::size_t(len) / (2 * sizeof(float)));
}

}  // namespace ebook
