// play() to the first samples the audio callback can take, for a short and a long MP3, one behind a
// 2.5 MB tag and one joined from two: the cost must not grow with the file's length or its tag.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "desktop/Mixer.hpp"

namespace {

void PlayToFirstSamples(benchmark::State& state, const char* file) {
  if (!std::filesystem::exists(std::string(EBOOK_BENCH_MEDIA) + "/" + file)) {
    state.SkipWithError("test tones not made (sox and lame are needed)");
    return;
  }
  ebook::Mixer mixer(EBOOK_BENCH_MEDIA);
  std::vector<float> period(2 * 256);
  for (auto _ : state) {
    const ebook::ChannelId id = mixer.play(file);
    mixer.mix(period.data(), 256);
    benchmark::DoNotOptimize(period.data());
    state.PauseTiming();
    if (period[2 * 255] == 0 && period[2 * 254] == 0) state.SkipWithError("no samples in the first period");
    mixer.stop(id);
    mixer.mix(period.data(), 256);
    mixer.pump();
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(PlayToFirstSamples, mp3_1s, "tone1s.mp3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayToFirstSamples, mp3_180s, "tone180s.mp3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayToFirstSamples, mp3_2500k_tag, "corpus/bigtag.mp3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayToFirstSamples, mp3_joined, "corpus/joined.mp3")->Unit(benchmark::kMicrosecond);

// One device period of four playing channels: the decoding side and the audio callback together.
void DecodeAndMixFourChannels(benchmark::State& state) {
  ebook::Mixer mixer(EBOOK_BENCH_MEDIA);
  for (int i = 0; i < 4; ++i) mixer.play("tone180s.mp3");
  std::vector<float> period(2 * 256);
  for (auto _ : state) {
    mixer.pump();
    mixer.mix(period.data(), 256);
    benchmark::DoNotOptimize(period.data());
  }
}
BENCHMARK(DecodeAndMixFourChannels)->Unit(benchmark::kMicrosecond);

}  // namespace
