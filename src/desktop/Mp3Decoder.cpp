#include "desktop/Mp3Decoder.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace ebook {

namespace {
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr int kFrameBytes = 2 * sizeof(float);
constexpr std::size_t kPutBytes = 2 * 384 * sizeof(float);  // a third of a stereo MP3 frame
}  // namespace

Mp3Decoder::Mp3Decoder() : chunk_(kChunkBytes) {}

Mp3Decoder::~Mp3Decoder() {
  if (stream_) SDL_FreeAudioStream(stream_);
  if (mh_) mpg123_delete(mh_);
  if (fd_ >= 0) ::close(fd_);
}

bool Mp3Decoder::open(const std::string& file) {
  // O_NONBLOCK so that a FIFO with no writer cannot stall the caller; only regular files are read.
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  mh_ = mpg123_new(nullptr, nullptr);
  if (!mh_) return false;
  mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT | MPG123_NO_FRANKENSTEIN, 0);
  if (mpg123_open_feed(mh_) != MPG123_OK) return false;
  ended_ = false;
  return true;
}

std::size_t Mp3Decoder::decode(float* out, std::size_t maxFrames, int& readBudget) {
  std::size_t written = 0;
  while (written < maxFrames && !ended_) {
    if (stream_) {
      const int got = SDL_AudioStreamGet(stream_, out + 2 * written, int((maxFrames - written) * kFrameBytes));
      if (got > 0) {
        written += std::size_t(got) / kFrameBytes;
        continue;
      }
    }
    if (inputDone_) {
      ended_ = true;
      break;
    }
    if (decodeFrame(readBudget) == Step::Starved) break;
  }
  return written;
}

Mp3Decoder::Step Mp3Decoder::decodeFrame(int& readBudget) {
  if (pendingAt_ < pending_.size()) {
    if (!putPending()) finishInput();
    return Step::Produced;
  }
  off_t frameNumber = 0;
  unsigned char* audio = nullptr;
  std::size_t bytes = 0;
  const int r = mpg123_decode_frame(mh_, &frameNumber, &audio, &bytes);
  if (r == MPG123_NEW_FORMAT) {
    if (!setFormat()) finishInput();
    return Step::Produced;
  }
  if (r == MPG123_OK) {
    if (!stream_) return Step::Produced;
    pending_.assign(audio, audio + bytes);
    pendingAt_ = 0;
    if (!putPending()) finishInput();
    return Step::Produced;
  }
  if (r == MPG123_NEED_MORE) {
    if (readBudget <= 0) return Step::Starved;
    --readBudget;
    if (!feed()) finishInput();
    return Step::Produced;
  }
  // MPG123_DONE or any error: what was decoded so far is all there is.
  finishInput();
  return Step::Finished;
}

bool Mp3Decoder::putPending() {
  const std::size_t n = std::min(kPutBytes, pending_.size() - pendingAt_);
  const bool ok = SDL_AudioStreamPut(stream_, pending_.data() + pendingAt_, int(n)) == 0;
  pendingAt_ += n;
  return ok;
}

bool Mp3Decoder::feed() {
  const ssize_t n = ::read(fd_, chunk_.data(), chunk_.size());
  if (n <= 0) return false;
  return mpg123_feed(mh_, chunk_.data(), std::size_t(n)) == MPG123_OK;
}

void Mp3Decoder::finishInput() {
  inputDone_ = true;
  if (stream_) SDL_AudioStreamFlush(stream_);
}

bool Mp3Decoder::setFormat() {
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK) return false;
  if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2) return false;
  // A stream keeps one format (no stitched streams), so this happens once.
  if (stream_) return false;
  stream_ = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(channels), int(rate), AUDIO_F32SYS, 2, kRate);
  return stream_ != nullptr;
}

}  // namespace ebook
