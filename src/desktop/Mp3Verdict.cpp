/*
 * Judges a sound file by decoding it to the end and counting the frames that come out. Its first
 * bytes are read beforehand but consulted only when no frame came out, to name what the file looks
 * like instead.
 */
#include "desktop/Mp3Verdict.hpp"

#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

#include "desktop/Mp3Decoder.hpp"

namespace ebook {

namespace {

using Kind = Mp3Verdict::Kind;

// The size and first bytes of a regular file.
struct Head {
  bool readable = false;
  std::size_t size = 0;
  // Zero-filled, so a shorter file compares as zeros past its end; twelve bytes just reach the end
  // of "WAVE" at offset 8.
  std::array<char, 12> bytes{};
};

Head headOf(const SafeFile& file) {
  Head head;
  if (!file.ok()) return head;
  head.size = std::size_t(file.size());
  // Reading zero bytes still counts as readable, which lets an empty file be told from an
  // unreadable one.
  head.readable = ::pread(file.fd(), head.bytes.data(), head.bytes.size(), 0) >= 0;
  return head;
}

// The magic must end within the twelve bytes, as nothing checks it here.
bool startsWith(const Head& head, std::size_t at, const char* magic) {
  return std::memcmp(head.bytes.data() + at, magic, std::strlen(magic)) == 0;
}

// Only asked once the decoder found no MPEG audio in the file (a RIFF file holding MP3 plays).
Kind lookOf(const Head& head) {
  if (head.size == 0) return Kind::Empty;
  if (startsWith(head, 0, "RIFF") && startsWith(head, 8, "WAVE")) return Kind::Wav;
  if (startsWith(head, 0, "OggS")) return Kind::Ogg;
  if (startsWith(head, 0, "fLaC")) return Kind::Flac;
  return Kind::Undecodable;
}

}  // namespace

Mp3Verdict Mp3Verdict::of(const std::filesystem::path& root, std::string_view relative) {
  Mp3Verdict verdict;
  SafeFile file = SafeFile::openInside(root, relative);
  const Head head = headOf(file);
  if (!head.readable) return verdict;
  Mp3Decoder decoder;
  std::size_t frames = 0;
  if (decoder.open(std::move(file))) {
    std::vector<float> block(2 * 4096);
    while (!decoder.ended()) {
      // Renewed on each pass, so the budget does not stop the loop short of the decoder's end.
      int reads = 1 << 20;
      frames += decoder.decode(block.data(), block.size() / 2, reads);
    }
  }
  // Covers both a decoder that would not open and one that found nothing to play.
  if (frames == 0) {
    verdict.kind = lookOf(head);
    return verdict;
  }
  verdict.kind = Kind::MpegAudio;
  // Frames are counted after resampling to 48 kHz, so 144000 of them make 3 seconds whatever the
  // source rate.
  verdict.seconds = double(frames) / Mp3Decoder::kRate;
  // For a file joined from several formats, these are the last one's.
  verdict.sourceRate = decoder.sourceRate();
  verdict.sourceChannels = decoder.sourceChannels();
  return verdict;
}

std::string Mp3Verdict::describe() const {
  switch (kind) {
    case Kind::MpegAudio: return "MPEG audio";
    case Kind::Unreadable: return "a missing or unreadable file";
    case Kind::Empty: return "an empty file";
    case Kind::Wav: return "a WAV file";
    case Kind::Ogg: return "an Ogg file";
    case Kind::Flac: return "a FLAC file";
    case Kind::Undecodable: return "not MPEG audio (no frame decodes)";
  }
  return {};
}

}  // namespace ebook
