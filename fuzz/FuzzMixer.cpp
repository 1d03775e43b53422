// Bytes as a sound file played on a channel of the desktop mixer: silence or sound, never a crash, a
// hang or an unbounded allocation. The signal stays finite and within [-1, 1], and a small file
// cannot keep a channel sounding without end.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/Mixer.hpp"

namespace {

constexpr std::size_t kPeriod = 256;
// Ten minutes of sound; the inputs are a few kilobytes, far less than that at any bit rate.
constexpr std::size_t kMaxPeriods = 10 * 60 * ebook::Mixer::kRate / kPeriod;

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    const auto shm = std::filesystem::path("/dev/shm");
    auto d = (std::filesystem::exists(shm) ? shm : std::filesystem::temp_directory_path()) /
             ("ebook-fuzz-mixer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(folder() / "in.mp3", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  ebook::Mixer mixer(folder().string());
  const ebook::ChannelId channel = mixer.play("in.mp3");
  std::vector<float> out(2 * kPeriod);
  std::size_t periods = 0;
  for (; periods < kMaxPeriods; ++periods) {
    const bool decoding = mixer.pump();
    mixer.mix(out.data(), kPeriod);
    for (float s : out)
      if (!std::isfinite(s) || s < -1.0f || s > 1.0f) __builtin_trap();
    if (!decoding && mixer.liveChannels() == 0) break;
  }
  if (periods == kMaxPeriods) __builtin_trap();
  mixer.stop(channel);
  mixer.mix(out.data(), kPeriod);
  return 0;
}
