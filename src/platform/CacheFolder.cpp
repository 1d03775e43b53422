/*
 * Keeps cache files in one private folder of the user. The constructor creates, opens and checks
 * the folder once, and later operations name files relative to that descriptor, so they stay in
 * the checked folder even if its path comes to mean another one. If the folder is refused, they do
 * nothing or return an empty result. Writing goes through a temporary file and a rename, and
 * sweepStaleTemporaries clears leftovers of interrupted writes.
 */
#include "platform/CacheFolder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "platform/SafeFile.hpp"

namespace ebook {
namespace fs = std::filesystem;

namespace {

// Ties randomTemporaryName to isTemporaryName. A cache file whose own name ended like this would
// be swept as a leftover.
constexpr std::string_view kTemporaryEnd = ".tmp";
// Covers the group as well as others: mode 0755 leaves 055 under this mask, so the folder is
// tightened.
constexpr mode_t kOthersMayAccess = S_IRWXG | S_IRWXO;

// Creates `folder` and its missing parents with mode 0700 (never looser than the umask allows).
void makeFolders(const fs::path& folder) {
  fs::path partial;
  for (const auto& part : folder) {
    partial /= part;
    // A failure is not reported here; the constructor's open then finds the folder missing.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

std::string randomTemporaryName(const std::string& name) {
  std::random_device random;
  char suffix[32];
  // A dot and 16 hex digits take 18 bytes with the terminator. For name "a" and the numbers 42 and
  // 255 the result is "a.0000002a000000ff.tmp".
  std::snprintf(suffix, sizeof suffix, ".%08x%08x", unsigned(random()), unsigned(random()));
  return name + suffix + std::string(kTemporaryEnd);
}

bool isTemporaryName(std::string_view name) {
  return name.size() > kTemporaryEnd.size() && name.ends_with(kTemporaryEnd);
}

// write may take only part: of 10 bytes it may accept 4, and the loop goes on with the other 6. A
// result of 0 counts as failure, so the loop cannot spin.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

}  // namespace

// A relative or empty variable is passed over, so the cache never depends on the working
// directory.
std::optional<fs::path> userCacheFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "ebook";
  if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) return fs::path(home) / ".cache" / "ebook";
  return std::nullopt;
}

CacheFolder::CacheFolder(const fs::path& folder) {
  makeFolders(folder);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // The open descriptor is examined, not the path, so what is checked is what is used. A folder of
  // another user is refused, and so is one whose loose mode cannot be changed.
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      ((st.st_mode & kOthersMayAccess) && ::fchmod(fd, 0700) != 0)) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

CacheFolder::~CacheFolder() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> CacheFolder::read(const std::string& name, std::size_t maxBytes) const {
  if (!usable()) return std::nullopt;
  SafeFile file = SafeFile::openOwnIn(fd_, name);
  return file.read(maxBytes);
}

SafeFile CacheFolder::open(const std::string& name) const {
  if (!usable()) return SafeFile();
  return SafeFile::openOwnIn(fd_, name);
}

void CacheFolder::remove(const std::string& name) const {
  if (usable()) ::unlinkat(fd_, name.c_str(), 0);
}

bool CacheFolder::write(const std::string& name, std::string_view bytes) const {
  if (!usable()) return false;
  const std::string temporary = randomTemporaryName(name);
  // O_EXCL makes the open fail if the name is already taken, even by a link.
  const int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Written out before the rename, so that a crash leaves either the old form or the new one.
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ::close(fd);
  // Both names are in the same folder, so the rename replaces the old file in one step. On failure
  // the old file stays and the temporary is removed.
  if (written && ::renameat(fd_, temporary.c_str(), fd_, name.c_str()) == 0) return true;
  ::unlinkat(fd_, temporary.c_str(), 0);
  return false;
}

void CacheFolder::sweepStaleTemporaries() const {
  if (!usable()) return;
  // closedir closes the descriptor it was given, so the listing gets a duplicate and fd_ stays
  // open.
  const int listing = ::dup(fd_);
  DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!dir) {
    if (listing >= 0) ::close(listing);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (!isTemporaryName(entry->d_name) || ::fstatat(fd_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A younger temporary may belong to a write still running in another process, so it is left
    // alone.
    if (now - st.st_mtime > kStaleSeconds) ::unlinkat(fd_, entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace ebook
