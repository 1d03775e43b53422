#pragma once

#include <string>
#include <vector>

#include "platform/RecordingSound.hpp"

namespace ebook::test {

// Sound calls without their times and channel numbers: "play PATH", "stop", "stopall".
inline std::vector<std::string> soundNames(const std::vector<SoundCall>& calls) {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    switch (c.kind) {
      case SoundCall::Kind::Play: out.push_back("play " + c.path); break;
      case SoundCall::Kind::Stop: out.push_back("stop"); break;
      case SoundCall::Kind::StopAll: out.push_back("stopall"); break;
    }
  }
  return out;
}

}  // namespace ebook::test
