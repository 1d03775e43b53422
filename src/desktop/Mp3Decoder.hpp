#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/SafeFile.hpp"

struct mpg123_handle_struct;
struct soxr;

namespace ebook {

// Streams one MP3 file into 48 kHz interleaved stereo float frames. The file is read in small chunks
// and fed to the decoder, so the first frames come out after a few kilobytes whatever the file's length
// (ID3v2 tags at its start are skipped by seeking), and a corrupt or truncated file simply ends early.
// A file joined from several streams plays whole, even when their formats differ.
class Mp3Decoder {
 public:
  static constexpr int kRate = 48000;

  Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // False when the file could not be opened safely (see SafeFile) or its tags cannot be skipped.
  bool open(SafeFile file);
  // Writes up to `maxFrames` frames into `out`, reading at most `readBudget` chunks of the file;
  // returns the frames written.
  std::size_t decode(float* out, std::size_t maxFrames, int& readBudget);
  // True once every frame the file holds has been handed out.
  bool ended() const { return ended_; }
  // The format of the stream being played, once its first frame is decoded (0 before).
  long sourceRate() const { return sourceRate_; }
  int sourceChannels() const { return sourceChannels_; }

 private:
  enum class Step { Produced, Starved, Finished };
  struct Handles {
    void operator()(mpg123_handle_struct* mh) const;
    void operator()(soxr* resampler) const;
  };

  Step decodeFrame(int& readBudget);
  void takeFormat();
  bool startResampler(long rate, int channels);
  std::size_t resample(float* out, std::size_t maxFrames);
  void finishDrain();
  void finishInput();
  bool skipTags();
  bool feed();

  std::unique_ptr<mpg123_handle_struct, Handles> mh_;
  std::unique_ptr<soxr, Handles> resampler_;
  SafeFile file_;
  std::vector<unsigned char> chunk_;
  std::vector<float> mono_;  // a mono source's resampled frames before they are doubled
  // The decoded frame the resampler has not taken yet; mpg123 keeps it until the next decode call.
  const float* pending_ = nullptr;
  std::size_t pendingFrames_ = 0;
  long sourceRate_ = 0;
  int sourceChannels_ = 0;
  // The resampler is draining: at the end of the input, or before the format changes to the next one.
  bool draining_ = false;
  long nextRate_ = 0;
  int nextChannels_ = 0;
  bool inputDone_ = false;
  bool ended_ = true;
};

}  // namespace ebook
