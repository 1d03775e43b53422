/*
 * Numbers each play as a new channel and has the page sound it, keeping in live_ the channels
 * neither stopped nor ended.
 */
#include "web/WebAudioSound.hpp"

#include "web/PageBridge.hpp"

namespace ebook {

ChannelId WebAudioSound::play(const std::string& path) {
  const ChannelId channel = next_++;
  if (!isSafeMediaPath(path)) return channel;  // silent
  live_.insert(channel);
  web::pagePlay(channel, path.c_str());
  return channel;
}

void WebAudioSound::stop(ChannelId channel) {
  // Silent, ended or already stopped channels are not in live_, so the page is not called.
  if (live_.erase(channel) > 0) web::pageStop(channel);
}

void WebAudioSound::stopAll() {
  live_.clear();
  web::pageStopAll();
}

void WebAudioSound::preload(const std::string& path) {
  if (isSafeMediaPath(path)) web::pagePreload(path.c_str());
}

}  // namespace ebook
