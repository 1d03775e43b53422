/*
 * Decodes each sound file that is present through Mp3Verdict and adds a problem, at the request
 * stored with it, when it would not play; an absent file is passed over here.
 */
#include "app/tools/check/MediaCheck.hpp"

#include "desktop/Mp3Verdict.hpp"

namespace ebook::check {

void checkSoundFiles(const std::string& bookDir, const SoundList& sounds, Problems& problems) {
  for (const auto& [path, entry] : sounds.entries()) {
    if (!entry.present) continue;
    const Mp3Verdict verdict = Mp3Verdict::of(bookDir, path);
    if (verdict.plays()) continue;
    using Kind = Mp3Verdict::Kind;
    // Failures of other kinds are described without the "named .mp3" part.
    const bool misnamed = verdict.kind == Kind::Wav || verdict.kind == Kind::Ogg || verdict.kind == Kind::Flac || verdict.kind == Kind::Empty;
    problems.push_back({entry.first.pos, path + " is " + verdict.describe() + (misnamed ? " named .mp3" : "") + " (" +
                                             entry.first.who + "): the e-book plays it as silence"});
  }
}

}  // namespace ebook::check
