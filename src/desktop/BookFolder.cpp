/*
 * Finds the book folder by testing fixed places relative to the program for a book.yaml, and the
 * program's own folder through the /proc link.
 */
#include "desktop/BookFolder.hpp"

namespace ebook {

std::vector<std::filesystem::path> bookFolderCandidates(const std::filesystem::path& programDir) {
  return {programDir / "book", programDir / ".." / "book", programDir / ".." / ".." / "book",
          programDir / ".." / "share" / EBOOK_PACKAGE / "book"};
}

std::optional<std::filesystem::path> findBookFolder(const std::filesystem::path& programDir) {
  std::error_code ec;
  for (const auto& dir : bookFolderCandidates(programDir))
    if (std::filesystem::is_regular_file(dir / "book.yaml", ec)) return std::filesystem::weakly_canonical(dir, ec);
  return std::nullopt;
}

std::filesystem::path programDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable link, the current directory stands in for the program's folder.
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

}  // namespace ebook
