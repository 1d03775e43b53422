// ebook-webpack BOOK_DIR OUT_DIR: the book as the web page reads it. The page carries no YAML parser:
// it reads the compiled form, written here in two parts (book.bin, what the book's start makes, and
// book-rest.bin), and the list of the book folder's files with their sizes, so that it knows without
// asking the server which sounds and pictures exist and which are long.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "BookSplit.hpp"
#include "platform/BookLoader.hpp"
#include "platform/CompiledBook.hpp"
#include "content/Registry.hpp"

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  return bool(out.write(bytes.data(), std::streamsize(bytes.size())));
}

// One `SIZE PATH` line per regular file under `dir`, paths relative to it, in name order.
std::string fileList(const fs::path& dir) {
  std::vector<std::pair<std::string, std::uintmax_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    files.emplace_back(fs::relative(entry.path(), dir).generic_string(), entry.file_size());
  }
  std::sort(files.begin(), files.end());
  std::string out;
  for (const auto& [path, size] : files) out += std::to_string(size) + " " + path + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ebook-webpack BOOK_DIR OUT_DIR\n";
    return 2;
  }
  const ebook::ClipRegistry kinds = ebook::makeRegistry();
  const auto book = ebook::loadBookOrReport(argv[1], kinds, std::cerr);
  if (!book) return 2;
  const fs::path out = argv[2];
  const std::string list = fileList(argv[1]);
  const auto split = ebook::BookSplit::of(*book, kinds);
  if (!writeFile(out / "book.bin", ebook::CompiledBook::encodePayload(split.first)) ||
      !writeFile(out / "book-rest.bin", ebook::CompiledBook::encodePayload(split.rest)) ||
      !writeFile(out / "files.txt", list)) {
    std::cerr << "cannot write into " << out.string() << "\n";
    return 1;
  }
  return 0;
}
