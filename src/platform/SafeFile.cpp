/*
 * Opens files for reading and refuses those of the wrong type, place, owner or size, recording the
 * reason as a fault instead of throwing. Both ways in end in adopt(), which takes the descriptor
 * and has checkType() examine the opened file itself rather than its path. A refused file may keep
 * its descriptor until destruction, so callers go by ok() and not by fd(). read() can add a fault
 * of its own, so problem() is worth asking only after it.
 */
#include "platform/SafeFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <algorithm>

namespace ebook {
namespace fs = std::filesystem;

namespace {

// O_NOFOLLOW makes the open fail with ELOOP if the last path component is a symlink, which adopt()
// reports as OutsideFolder. For a path already resolved this matters if a link appears there
// between resolving and opening.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

std::optional<fs::path> realPath(const fs::path& p) {
  char buffer[PATH_MAX];
  if (!::realpath(p.c_str(), buffer)) return std::nullopt;
  return fs::path(buffer);
}

// Both paths must already be resolved. The separator test keeps /books/ab/x out of the root
// /books/a, and the root itself does not count as inside. "/" needs its own case because it
// already ends in the separator.
bool isInside(const fs::path& real, const fs::path& root) {
  const std::string& r = root.native();
  const std::string& p = real.native();
  if (r == "/") return true;
  return p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/';
}

std::string_view kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

std::optional<fs::path> realFolder(const fs::path& dir) {
  const auto real = realPath(dir);
  std::error_code ec;
  if (!real || !fs::is_directory(*real, ec)) return std::nullopt;
  return real;
}

SafeFile SafeFile::openInside(const fs::path& root, std::string_view relative) {
  const fs::path joined = root / fs::path(relative);
  struct stat link {};
  // lstat looks at the link and not its target, so an entry that is absent is told apart here from
  // a link whose target is absent, which passes this test and fails in realPath() below.
  if (::lstat(joined.c_str(), &link) != 0) return SafeFile(errno == ENOENT || errno == ENOTDIR ? FileFault::Missing : FileFault::Unreadable);
  // The root is resolved first so that the errno tested below still belongs to the joined path.
  const auto realRoot = realPath(root);
  const auto real = realPath(joined);
  if (!realRoot) return SafeFile(FileFault::Unreadable);
  if (!real) return SafeFile(errno == ENOENT ? FileFault::DanglingLink : FileFault::Unreadable);
  if (!isInside(*real, *realRoot)) return SafeFile(FileFault::OutsideFolder);
  return openResolved(*real);
}

SafeFile SafeFile::openOwnIn(int folderFd, const std::string& name) {
  SafeFile f = adopt(::openat(folderFd, name.c_str(), kReadFlags));
  struct stat st {};
  // Ownership and mode come from the open descriptor, so they describe the very file that read()
  // will use. Mode 0644 passes; 0664 is refused because the group may write.
  if (f.ok() && (::fstat(f.fd_, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))))
    f.fault_ = FileFault::NotOwned;
  return f;
}

// O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting for one.
SafeFile SafeFile::openResolved(const fs::path& real) { return adopt(::open(real.c_str(), kReadFlags)); }

SafeFile SafeFile::adopt(int fd) {
  SafeFile f(FileFault::None);
  f.fd_ = fd;
  // errno is still that of the open call, so nothing that could change it may be put before this
  // test.
  if (fd < 0)
    f.fault_ = errno == ENOENT ? FileFault::Missing : errno == ELOOP ? FileFault::OutsideFolder : FileFault::Unreadable;
  else
    f.checkType();
  return f;
}

void SafeFile::checkType() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    fault_ = FileFault::Unreadable;
    return;
  }
  // Kept even for refused types, since problem() names the kind of special file from it.
  mode_ = st.st_mode;
  if (S_ISDIR(st.st_mode))
    fault_ = FileFault::Folder;
  else if (!S_ISREG(st.st_mode))
    fault_ = FileFault::Special;
  else
    size_ = std::uint64_t(st.st_size);
}

SafeFile::SafeFile(SafeFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), fault_(other.fault_), mode_(other.mode_), size_(other.size_) {}

SafeFile& SafeFile::operator=(SafeFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    fault_ = other.fault_;
    mode_ = other.mode_;
    size_ = other.size_;
  }
  return *this;
}

SafeFile::~SafeFile() {
  if (fd_ >= 0) ::close(fd_);
}

// An empty file gives an empty string, not nullopt. Reading is by offset from 0, so a second call
// starts at the beginning again.
std::optional<std::string> SafeFile::read(std::size_t maxBytes) {
  if (!ok()) return std::nullopt;
  if (size_ > maxBytes) {
    fault_ = FileFault::TooLarge;
    return std::nullopt;
  }
  // One byte more than the size fstat gave tells a file that grew since from one that did not.
  std::string bytes(std::size_t(size_) + 1, '\0');
  std::size_t got = 0;
  // For a file of 100 bytes the buffer holds 101: the first read may bring 100, the next returns 0
  // and ends the loop. A file that shrank since fstat gives just the bytes found.
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      fault_ = FileFault::Unreadable;
      return std::nullopt;
    }
    if (n == 0) break;
    got += std::size_t(n);
    if (got > maxBytes) {
      fault_ = FileFault::TooLarge;
      return std::nullopt;
    }
    // A full buffer means the file grew. The limit plus one byte is the largest size needed, and
    // since got is at most maxBytes here, the resize always adds room.
    if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
  }
  bytes.resize(got);
  return bytes;
}

std::string SafeFile::problem(std::size_t maxBytes) const {
  switch (fault_) {
    case FileFault::None: return {};
    case FileFault::Missing:
    case FileFault::Unreadable: return "cannot read the file";
    case FileFault::DanglingLink: return "the file is a symlink to nothing";
    case FileFault::OutsideFolder: return "the file is a symlink to outside the book folder";
    case FileFault::Folder: return "this is a folder, not a file";
    case FileFault::Special: return "the file is " + std::string(kindOf(mode_)) + ", not a regular file";
    case FileFault::NotOwned: return "the file belongs to another user";
    case FileFault::TooLarge: return "the file is larger than the limit of " + std::to_string(maxBytes) + " bytes";
  }
  return {};
}

FileText readBookFile(const fs::path& root, std::string_view relative, std::size_t maxBytes) {
  SafeFile file = SafeFile::openInside(root, relative);
  FileText out;
  out.text = file.read(maxBytes);
  // Asked after read(), which may have just set TooLarge or Unreadable.
  if (!out.text) out.problem = file.problem(maxBytes);
  return out;
}

}  // namespace ebook
