#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct mpg123_handle_struct;
struct _SDL_AudioStream;

namespace ebook {

// Streams one MP3 file into 48 kHz interleaved stereo float frames. The file is read in small chunks
// and fed to the decoder, so the first frames come out after a few kilobytes whatever the file's length,
// and a corrupt or truncated file simply ends early.
class Mp3Decoder {
 public:
  static constexpr int kRate = 48000;

  Mp3Decoder();
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // False when the file is missing, unreadable or not a regular file.
  bool open(const std::string& file);
  // Writes up to `maxFrames` frames into `out`, reading at most `readBudget` chunks of the file;
  // returns the frames written.
  std::size_t decode(float* out, std::size_t maxFrames, int& readBudget);
  // True once every frame the file holds has been handed out.
  bool ended() const { return ended_; }

 private:
  enum class Step { Produced, Starved, Finished };
  Step decodeFrame(int& readBudget);
  bool putPending();
  bool feed();
  void finishInput();
  bool setFormat();

  mpg123_handle_struct* mh_ = nullptr;
  _SDL_AudioStream* stream_ = nullptr;
  int fd_ = -1;
  std::vector<unsigned char> chunk_;
  // A decoded frame not yet given to the resampler: it takes a part at a time, so the first samples
  // are out after a fraction of a frame's resampling.
  std::vector<unsigned char> pending_;
  std::size_t pendingAt_ = 0;
  bool inputDone_ = false;
  bool ended_ = true;
};

}  // namespace ebook
