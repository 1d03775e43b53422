#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ebook {

// Why a file was not read. Everything but None is a problem to report, never a reason to wait.
enum class FileFault { None, Missing, DanglingLink, OutsideFolder, Folder, Special, NotOwned, TooLarge, Unreadable };

// One file opened for reading without ever blocking: a FIFO, a device, a folder or a link that leads
// elsewhere is refused before a byte is read, and a file is read only when its size is within a limit.
// Every file the e-book and its tools read from a book or the cache goes through here.
class SafeFile {
 public:
  // `relative` (a path the caller has checked cannot climb with ".." or start at "/") inside the
  // folder `root`: after every symlink is resolved the file must still lie inside `root`.
  static SafeFile openInside(const std::filesystem::path& root, std::string_view relative);
  // `name` in the open folder `folderFd` itself, not a symlink at that name: a regular file owned by
  // this user that no one else may write (the cache).
  static SafeFile openOwnIn(int folderFd, const std::string& name);

  SafeFile() : fault_(FileFault::Missing) {}  // no file yet
  SafeFile(SafeFile&& other) noexcept;
  SafeFile& operator=(SafeFile&& other) noexcept;
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;
  ~SafeFile();

  FileFault fault() const { return fault_; }
  bool ok() const { return fault_ == FileFault::None; }
  std::uint64_t size() const { return size_; }
  int fd() const { return fd_; }

  // The whole contents, or nothing (with fault() saying why) when there are more than `maxBytes`.
  std::optional<std::string> read(std::size_t maxBytes);
  // What is wrong, as the end of an error line ("the file is a FIFO, not a regular file").
  std::string problem(std::size_t maxBytes) const;

 private:
  explicit SafeFile(FileFault fault) : fault_(fault) {}
  static SafeFile openResolved(const std::filesystem::path& real);
  static SafeFile adopt(int fd);  // from open() or openat(); errno tells a failure
  void checkType();

  int fd_ = -1;
  FileFault fault_ = FileFault::None;
  mode_t mode_ = 0;
  std::uint64_t size_ = 0;
};

// The real path of the folder `dir` (symlinks resolved), or nothing when it is not a folder.
std::optional<std::filesystem::path> realFolder(const std::filesystem::path& dir);

// Reads `relative` inside the book folder `root` (see SafeFile::openInside): the bytes, or the problem.
struct FileText {
  std::optional<std::string> text;
  std::string problem;
};
FileText readBookFile(const std::filesystem::path& root, std::string_view relative, std::size_t maxBytes);

}  // namespace ebook
