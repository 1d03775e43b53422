/*
 * Plays channels through three sides that share them without blocking the audio callback. The UI
 * side primes a channel's ring, keeps its owning pointer in channels_ and pushes a raw pointer
 * onto the incoming_ list. The decoding side tops up the rings. The callback moves incoming
 * channels to its own active_ list, sums and limits them, and marks the finished ones released,
 * after which a sweep on the UI side may drop them.
 */
#include "desktop/Mixer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ebook {

namespace {
// play() decodes two device periods at once from at most two chunks of the file, so the callback has
// samples before the decoding side has even woken up.
constexpr std::size_t kPrimeFrames = 512;
constexpr int kPrimeReads = 2;
constexpr int kPumpReads = 4;
}  // namespace

Mixer::Mixer(std::string bookDir) : dir_(std::move(bookDir)), fade_([] {
  std::array<float, kFadeFrames> gains{};
  for (std::size_t i = 0; i < kFadeFrames; ++i) gains[i] = fadeGain(i);
  return gains;
}()) {}

// With 240 fade frames, frame 0 gets about 0.99996 and frame 239 exactly 0: the + 1 makes the last
// faded frame silent.
float Mixer::fadeGain(std::size_t frame) {
  return float(0.5 * (1.0 + std::cos(std::numbers::pi * double(frame + 1) / double(kFadeFrames))));
}

Mixer::~Mixer() = default;

ChannelId Mixer::play(const std::string& path) {
  sweep();
  const ChannelId id = nextId_++;
  // A failed play still uses up an id, which stop() then finds in no map and ignores.
  if (!isSafeMediaPath(path)) return id;
  auto ch = std::make_shared<MixChannel>(id);
  if (!ch->decoder.open(SafeFile::openInside(dir_, path))) return id;
  fill(*ch, kPrimeFrames, kPrimeReads);
  if (!ch->sounding()) return id;
  channels_.emplace(id, ch);
  if (!ch->decodeEnded.load(std::memory_order_relaxed)) {
    std::lock_guard lock(decodingMutex_);
    decoding_.push_back(ch);
  }
  ch->nextIncoming = incoming_.load(std::memory_order_relaxed);
  // A failed exchange reloads nextIncoming with the current head, so the loop simply tries again.
  // The release order publishes the primed ring along with the pointer.
  while (!incoming_.compare_exchange_weak(ch->nextIncoming, ch.get(), std::memory_order_release,
                                          std::memory_order_relaxed)) {
  }
  return id;
}

void Mixer::stop(ChannelId channel) {
  if (auto it = channels_.find(channel); it != channels_.end())
    it->second->stopRequested.store(true, std::memory_order_release);
  sweep();
}

void Mixer::stopAll() {
  for (auto& [id, ch] : channels_) ch->stopRequested.store(true, std::memory_order_release);
  sweep();
}

std::size_t Mixer::liveChannels() const {
  sweep();
  return std::size_t(std::count_if(channels_.begin(), channels_.end(), [](const auto& e) { return e.second->sounding(); }));
}

// The acquire pairs with the callback's release store, so its last use of a channel comes before
// the map lets go of it.
void Mixer::sweep() const {
  std::erase_if(channels_, [](const auto& e) { return e.second->released.load(std::memory_order_acquire); });
}

bool Mixer::pump() {
  std::vector<std::shared_ptr<MixChannel>> work;
  {
    std::lock_guard lock(decodingMutex_);
    work = decoding_;
  }
  // Decoding works on copied pointers outside the lock, so play() never waits for a file read, and
  // a channel swept meanwhile stays alive until its turn is over.
  for (auto& ch : work)
    if (!ch->stopRequested.load(std::memory_order_acquire)) fill(*ch, MixChannel::kRingFrames, kPumpReads);
  std::lock_guard lock(decodingMutex_);
  std::erase_if(decoding_, [](const auto& ch) {
    return ch->stopRequested.load(std::memory_order_acquire) || ch->decodeEnded.load(std::memory_order_relaxed);
  });
  return !decoding_.empty();
}

// The budget covers the whole call, since decode() counts it down by reference. More than one pass
// may be needed because writeSpan() may offer less than the free room.
void Mixer::fill(MixChannel& ch, std::size_t targetFrames, int readBudget) {
  while (!ch.decoder.ended()) {
    const std::size_t have = MixChannel::kRingFrames - ch.ring.freeFrames();
    const std::span<float> room = ch.ring.writeSpan();
    if (have >= targetFrames || room.empty()) break;
    const std::size_t n = ch.decoder.decode(room.data(), std::min(room.size() / 2, targetFrames - have), readBudget);
    ch.ring.commit(n);
    // No frames without an end means the read budget ran out; the next pump goes on from there.
    if (n == 0 && !ch.decoder.ended()) break;
  }
  if (ch.decoder.ended()) ch.decodeEnded.store(true, std::memory_order_release);
}

void Mixer::adoptIncoming() {
  // Marked before they leave the incoming list, so that silent() never misses them in between.
  if (incoming_.load(std::memory_order_relaxed)) mixing_.store(true, std::memory_order_seq_cst);
  MixChannel* list = incoming_.exchange(nullptr, std::memory_order_seq_cst);
  while (list) {
    MixChannel* next = list->nextIncoming;
    list->nextActive = active_;
    active_ = list;
    list = next;
  }
}

void Mixer::mix(float* out, std::size_t frames) {
  std::fill_n(out, 2 * frames, 0.0f);
  adoptIncoming();
  MixChannel** link = &active_;
  while (MixChannel* ch = *link) {
    if (addChannel(*ch, out, frames)) {
      link = &ch->nextActive;
    } else {
      *link = ch->nextActive;
      // Unlinking comes first: once released is set, the UI side may free the channel, so nothing
      // here may touch it again.
      ch->released.store(true, std::memory_order_release);
    }
  }
  // The sum keeps its headroom in floating point until the limiter brings it within full scale.
  limiter_.process(out, frames);
  // The limiter still holds delayed frames after the last channel leaves, so the device must keep
  // running until they are out.
  mixing_.store(active_ != nullptr || limiter_.holdsSound(), std::memory_order_release);
}

// Adds one channel's next frames; false once it has nothing more to give.
bool Mixer::addChannel(MixChannel& ch, float* out, std::size_t frames) const {
  if (ch.fadeLeft == MixChannel::kNotFading && ch.stopRequested.load(std::memory_order_acquire))
    ch.fadeLeft = kFadeFrames;
  if (ch.fadeLeft != MixChannel::kNotFading) {
    const std::size_t n = std::min(frames, ch.fadeLeft);
    // The table offset carries the fade across callbacks: with 100 frames per call, the 240 are
    // read from 0, 100 and 200.
    const std::size_t added = ch.ring.addInto(out, n, fade_.data() + (kFadeFrames - ch.fadeLeft));
    ch.fadeLeft -= n;
    return added == n && ch.fadeLeft > 0;
  }
  // Read before the ring is drained: if the end was already set, no later commit can follow, so an
  // empty ring is final. An empty ring without it only means decoding is behind, and the channel
  // stays.
  const bool ended = ch.decodeEnded.load(std::memory_order_acquire);
  ch.ring.addInto(out, frames);
  return !(ended && ch.ring.readyFrames() == 0);
}

void Mixer::releaseAll() {
  adoptIncoming();
  while (MixChannel* ch = active_) {
    active_ = ch->nextActive;
    ch->stopRequested.store(true, std::memory_order_release);  // no more decoding for it
    ch->released.store(true, std::memory_order_release);
  }
  mixing_.store(false, std::memory_order_release);
}

bool Mixer::silent() const {
  // The incoming list must be read first. In the other order, a channel adopted between the two
  // loads would be missed by both.
  if (incoming_.load(std::memory_order_seq_cst)) return false;
  return !mixing_.load(std::memory_order_seq_cst);
}

}  // namespace ebook
