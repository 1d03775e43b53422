/*
 * While the gate is closed, play() returns a running count with the top bit set, which stop()
 * recognises and drops even after the gate opens.
 */
#include "app/tools/preview/GatedSound.hpp"

namespace ebook::preview {

ChannelId GatedSound::play(const std::string& path) {
  if (gate_ == Gate::Closed) return kSilent | ++silentCount_;
  return out_->play(path);
}

void GatedSound::stop(ChannelId channel) {
  if ((channel & kSilent) == 0) out_->stop(channel);
}

void GatedSound::stopAll() {
  if (gate_ == Gate::Open) out_->stopAll();
}

void GatedSound::preload(const std::string& path) { out_->preload(path); }

}  // namespace ebook::preview
