#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ebook::media_tool {

// Who put a sound file where it is: ebook-media (its stamp's fingerprint matches the bytes), someone
// else (a publisher's recording, which is never touched), or nobody yet.
enum class Ownership { Missing, Made, NotMade };

// What ebook-media writes beside a file it made (".NAME.mp3.stamp"): a fingerprint of the bytes it
// made, then the recipe they were made from.
struct MediaStamp {
  std::string fingerprint;  // empty in the stamps of older versions, which kept only the recipe
  std::string recipe;

  static std::optional<MediaStamp> read(const std::filesystem::path& stampFile);
  std::string text() const;
};

// The size and a hash of a file's bytes; empty when it cannot be read.
std::string fingerprintOf(const std::filesystem::path& file);

Ownership ownershipOf(const std::filesystem::path& file, const std::filesystem::path& stampFile,
                      const std::optional<MediaStamp>& stamp);

}  // namespace ebook::media_tool
