#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SafeFile.hpp"

namespace ebook {

// The user's folder of compiled books, used only while it is safe: a real folder (not a link) owned by
// this user, which no one else may write. Its files are read as untrusted input and written whole or
// not at all, under names no one can guess beforehand.
// Where this program keeps its caches: $XDG_CACHE_HOME/ebook, else ~/.cache/ebook; nothing when
// neither is an absolute path.
std::optional<std::filesystem::path> userCacheFolder();

class CacheFolder {
 public:
  // Opens `folder`, creating it (and any missing parent) with mode 0700; unusable when it is not a
  // folder of this user's. A folder of this user's that others may open is closed to them first.
  explicit CacheFolder(const std::filesystem::path& folder);
  CacheFolder(const CacheFolder&) = delete;
  CacheFolder& operator=(const CacheFolder&) = delete;
  ~CacheFolder();

  bool usable() const { return fd_ >= 0; }
  // The bytes of `name`: a regular file of this user's that no one else may write, within `maxBytes`.
  std::optional<std::string> read(const std::string& name, std::size_t maxBytes) const;
  // `name` opened as read() would read it, for reading a part at a time.
  SafeFile open(const std::string& name) const;
  // Removes `name` (never what a link at that name leads to).
  void remove(const std::string& name) const;
  // Replaces `name` with `bytes` at once: written to a new file of mode 0600 under a random name
  // (O_CREAT|O_EXCL|O_NOFOLLOW, so a link planted anywhere is never written through), then renamed.
  bool write(const std::string& name, std::string_view bytes) const;
  // Removes temporaries that a writer killed half-way left behind (older than `kStaleSeconds`).
  void sweepStaleTemporaries() const;

  static constexpr int kStaleSeconds = 60;

 private:
  int fd_ = -1;
};

}  // namespace ebook
