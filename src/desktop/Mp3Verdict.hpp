#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ebook {

// What a sound file holds as the e-book's own decoder sees it: MPEG audio that plays, or else what the
// file looks like, so that a publisher learns why a sound stays silent. Decodes the whole file: meant
// for tools, not for the audio path.
struct Mp3Verdict {
  enum class Kind { MpegAudio, Unreadable, Empty, Wav, Ogg, Flac, Undecodable };

  // `relative` inside the book folder `root`, opened as every book file is (see SafeFile).
  static Mp3Verdict of(const std::filesystem::path& root, std::string_view relative);

  bool plays() const { return kind == Kind::MpegAudio; }
  // A noun phrase for a message: "MPEG audio", "a WAV file", "an empty file", ...
  std::string describe() const;

  Kind kind = Kind::Unreadable;
  // For MPEG audio: the length as played (at the mixer's rate) and the source's format.
  double seconds = 0;
  long sourceRate = 0;
  int sourceChannels = 0;
};

}  // namespace ebook
