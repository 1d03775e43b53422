#include "desktop/SdlMixer.hpp"

#include <SDL.h>

#include "desktop/NullMixer.hpp"

namespace ebook {

namespace {
// While channels are decoding the worker tops up their rings this often; a ring holds about 340 ms.
constexpr std::chrono::milliseconds kPumpPeriod{5};
// How often an open device with nothing left to decode is looked at for silence, or for being gone.
constexpr std::chrono::milliseconds kDeviceCheck{250};
constexpr Uint32 kSubsystems = SDL_INIT_AUDIO | SDL_INIT_EVENTS;
}  // namespace

std::unique_ptr<SoundSystem> SdlMixer::open(const std::string& bookDir, std::chrono::milliseconds linger) {
  std::unique_ptr<SdlMixer> mixer(new SdlMixer(bookDir, linger));
  if (!mixer->audioSystem_) return std::make_unique<NullMixer>();
  mixer->missing_ = !mixer->openDevice();
  mixer->lastSound_ = std::chrono::steady_clock::now();
  SDL_AddEventWatch(&SdlMixer::watchDevices, mixer.get());
  mixer->worker_ = SDL_CreateThread(
      [](void* self) {
        static_cast<SdlMixer*>(self)->decodeLoop();
        return 0;
      },
      "ebook-sound", mixer.get());
  if (!mixer->worker_) return std::make_unique<NullMixer>();
  return mixer;
}

SdlMixer::SdlMixer(const std::string& bookDir, std::chrono::milliseconds linger)
    : mixer_(bookDir), linger_(linger), audioSystem_(SDL_InitSubSystem(kSubsystems) == 0) {}

SdlMixer::~SdlMixer() {
  if (!audioSystem_) return;
  SDL_DelEventWatch(&SdlMixer::watchDevices, this);
  {
    std::lock_guard lock(wakeMutex_);
    quit_ = true;
  }
  wake_.notify_one();
  if (worker_) SDL_WaitThread(worker_, nullptr);
  closeDevice();
  SDL_QuitSubSystem(kSubsystems);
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
  wakeWorker();
  return id;
}

// Called for every pointer move: the worker is woken only while the device sleeps, not while there is
// none to wake.
void SdlMixer::expectSound() {
  lastExpected_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  if (!device_ && !missing_) wakeWorker();
}

void SdlMixer::wakeWorker() {
  {
    std::lock_guard lock(wakeMutex_);
    newWork_ = true;
  }
  wake_.notify_one();
}

// SDL calls this on the thread that notices a device come or go.
int SdlMixer::watchDevices(void* self, SDL_Event* event) {
  if ((event->type == SDL_AUDIODEVICEADDED || event->type == SDL_AUDIODEVICEREMOVED) && !event->adevice.iscapture) {
    auto* mixer = static_cast<SdlMixer*>(self);
    if (event->type == SDL_AUDIODEVICEADDED) mixer->deviceAppeared_ = true;
    mixer->wakeWorker();
  }
  return 1;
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
        wake_.wait_for(lock, kDeviceCheck, ready);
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
// been expected for the linger time. A device that appears counts as a sound expected.
void SdlMixer::keepDeviceFor(bool sounding) {
  using Clock = std::chrono::steady_clock;
  const auto now = Clock::now();
  if (deviceAppeared_.exchange(false)) {
    missing_ = false;
    lastExpected_.store(now.time_since_epoch().count(), std::memory_order_relaxed);
  }
  const Clock::time_point expected{Clock::duration(lastExpected_.load(std::memory_order_relaxed))};
  const bool wanted = now - expected < linger_;
  if (sounding) lastSound_ = now;
  // A device that went away (unplugged) is let go; the new default is taken below.
  if (device_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) closeDevice();
  if (!device_ && (sounding || (wanted && !missing_))) {
    missing_ = !openDevice();
    // With no device, what waits for one ends unheard, as on a silent machine.
    if (missing_) mixer_.releaseAll();
  } else if (device_ && !sounding && !wanted && now - lastSound_ >= linger_) {
    closeDevice();
  }
}

void SdlMixer::callback(void* self, std::uint8_t* stream, int len) {
  static_cast<SdlMixer*>(self)->mixer_.mix(reinterpret_cast<float*>(stream), std::size_t(len) / (2 * sizeof(float)));
}

}  // namespace ebook
