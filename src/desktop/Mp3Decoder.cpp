#include "desktop/Mp3Decoder.hpp"

#include <fcntl.h>
#include <mpg123.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace ebook {

namespace {
constexpr std::size_t kChunkBytes = 16 * 1024;
// A mono source is resampled this many frames at a time before it is doubled into stereo.
constexpr std::size_t kMonoFrames = 1024;
constexpr std::size_t kId3HeaderBytes = 10;
constexpr unsigned char kId3FooterFlag = 0x10;

// The length of the ID3v2 tag that `header` starts, or 0 when it starts none.
off_t id3v2Length(const std::array<unsigned char, kId3HeaderBytes>& h) {
  if (h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] == 0xff || h[4] == 0xff) return 0;
  if ((h[6] | h[7] | h[8] | h[9]) & 0x80) return 0;  // a tag's size is syncsafe: not a tag
  const off_t body = off_t(h[6]) << 21 | off_t(h[7]) << 14 | off_t(h[8]) << 7 | off_t(h[9]);
  return off_t(kId3HeaderBytes) + body + ((h[5] & kId3FooterFlag) ? off_t(kId3HeaderBytes) : 0);
}
}  // namespace

void Mp3Decoder::Handles::operator()(mpg123_handle_struct* mh) const { mpg123_delete(mh); }
void Mp3Decoder::Handles::operator()(soxr* resampler) const { soxr_delete(resampler); }

Mp3Decoder::Mp3Decoder() : chunk_(kChunkBytes), mono_(kMonoFrames) {}

bool Mp3Decoder::open(SafeFile file) {
  file_ = std::move(file);
  if (!file_.ok() || !skipTags()) return false;
  mh_.reset(mpg123_new(nullptr, nullptr));
  if (!mh_) return false;
  mpg123_param(mh_.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
  if (mpg123_open_feed(mh_.get()) != MPG123_OK) return false;
  ended_ = false;
  return true;
}

// A picture in a tag can be megabytes: seeking past it keeps the first sample a few reads away.
bool Mp3Decoder::skipTags() {
  off_t at = 0;
  for (;;) {
    std::array<unsigned char, kId3HeaderBytes> header{};
    const ssize_t n = ::pread(file_.fd(), header.data(), header.size(), at);
    if (n < 0) return false;
    const off_t tag = n == ssize_t(header.size()) ? id3v2Length(header) : 0;
    if (tag == 0) return ::lseek(file_.fd(), at, SEEK_SET) == at;
    at += tag;
  }
}

std::size_t Mp3Decoder::decode(float* out, std::size_t maxFrames, int& readBudget) {
  std::size_t written = 0;
  while (written < maxFrames && !ended_) {
    if (resampler_ && (pendingFrames_ > 0 || draining_)) {
      const std::size_t before = pendingFrames_;
      const std::size_t made = resample(out + 2 * written, maxFrames - written);
      written += made;
      if (made > 0 || pendingFrames_ < before) continue;
      // Nothing went in and nothing came out: the resampler is drained, or it failed.
      if (draining_)
        finishDrain();
      else
        finishInput();
      continue;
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
  off_t frameNumber = 0;
  unsigned char* audio = nullptr;
  std::size_t bytes = 0;
  const int r = mpg123_decode_frame(mh_.get(), &frameNumber, &audio, &bytes);
  if (r == MPG123_NEW_FORMAT) {
    takeFormat();
    return Step::Produced;
  }
  if (r == MPG123_OK) {
    if (resampler_) {
      pending_ = reinterpret_cast<const float*>(audio);
      pendingFrames_ = bytes / (sizeof(float) * std::size_t(sourceChannels_));
    }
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

// A joined file may change its rate or channels part-way: what the old format left in the resampler
// plays out first.
void Mp3Decoder::takeFormat() {
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(mh_.get(), &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_FLOAT_32 ||
      channels < 1 || channels > 2 || rate <= 0) {
    finishInput();
  } else if (!resampler_) {
    if (!startResampler(rate, channels)) finishInput();
  } else if (rate != sourceRate_ || channels != sourceChannels_) {
    nextRate_ = rate;
    nextChannels_ = channels;
    draining_ = true;
  }
}

bool Mp3Decoder::startResampler(long rate, int channels) {
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_error_t error = nullptr;
  resampler_.reset(soxr_create(double(rate), double(kRate), unsigned(channels), &error, nullptr, &quality, nullptr));
  if (error || !resampler_) return false;
  sourceRate_ = rate;
  sourceChannels_ = channels;
  return true;
}

// Resamples what is pending, or what the resampler still holds when draining, into up to `maxFrames`
// stereo frames; returns how many it made.
std::size_t Mp3Decoder::resample(float* out, std::size_t maxFrames) {
  const bool mono = sourceChannels_ == 1;
  float* into = mono ? mono_.data() : out;
  const std::size_t room = mono ? std::min(maxFrames, mono_.size()) : maxFrames;
  std::size_t used = 0, made = 0;
  // A null input tells the resampler that no more is coming: it hands out the filter's tail.
  soxr_process(resampler_.get(), draining_ ? nullptr : pending_, draining_ ? 0 : pendingFrames_, &used, into,
               room, &made);
  pending_ += used * std::size_t(sourceChannels_);
  pendingFrames_ -= used;
  if (mono)
    for (std::size_t i = 0; i < made; ++i) out[2 * i] = out[2 * i + 1] = mono_[i];
  return made;
}

void Mp3Decoder::finishDrain() {
  resampler_.reset();
  draining_ = false;
  if (!inputDone_ && !startResampler(nextRate_, nextChannels_)) finishInput();
}

void Mp3Decoder::finishInput() {
  inputDone_ = true;
  pendingFrames_ = 0;
  if (resampler_) draining_ = true;
}

bool Mp3Decoder::feed() {
  const ssize_t n = ::read(file_.fd(), chunk_.data(), chunk_.size());
  if (n <= 0) return false;
  return mpg123_feed(mh_.get(), chunk_.data(), std::size_t(n)) == MPG123_OK;
}

}  // namespace ebook
