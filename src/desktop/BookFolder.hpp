#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace ebook {

// Where the e-book looks for its book folder (one holding book.yaml), nearest first: beside the
// program, one and two levels up (a build tree), and the installed data folder.
std::vector<std::filesystem::path> bookFolderCandidates(const std::filesystem::path& programDir);
std::optional<std::filesystem::path> findBookFolder(const std::filesystem::path& programDir);
// The folder of the running program.
std::filesystem::path programDir();

}  // namespace ebook
