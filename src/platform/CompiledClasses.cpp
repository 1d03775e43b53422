/*
 * Hands out a book's classes one at a time from their encoded bytes, held in memory or in an open
 * file. A caller finds a place with indexOf, then read fetches that entry's bytes, compares their
 * hash, decodes them and checks the class by itself; fits adds the check by kind. How much of this
 * runs is set by judge_. A failure comes back as nothing or false, and refused does the counting
 * and telling.
 */
#include "platform/CompiledClasses.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/BookValidator.hpp"
#include "platform/Hash.hpp"

namespace ebook {

CompiledClasses::CompiledClasses(BookCodec::Head head, std::string bytes, std::uint64_t base, Judge judge)
    : head_(std::move(head)), memory_(std::move(bytes)), base_(base), judge_(judge) {}

CompiledClasses::CompiledClasses(BookCodec::Head head, SafeFile file, std::uint64_t base, Judge judge)
    : head_(std::move(head)), file_(std::move(file)), base_(base), judge_(judge) {}

std::optional<std::size_t> CompiledClasses::indexOf(const std::string& name) const {
  const auto& classes = head_.classes;
  // The binary search relies on head_.classes being sorted by name.
  const auto it = std::lower_bound(classes.begin(), classes.end(), name,
                                   [](const BookCodec::Entry& e, const std::string& n) { return e.name < n; });
  if (it == classes.end() || it->name != name) return std::nullopt;
  return std::size_t(it - classes.begin());
}

// Read with pread rather than mapped: a file cut short under a running book is a refused class, never
// a fault on a mapped page.
std::optional<std::string_view> CompiledClasses::bytesOf(const BookCodec::Entry& entry, std::string& buffer) const {
  const std::uint64_t at = base_ + entry.offset;
  if (!file_.ok()) {
    // Testing `at` first keeps the subtraction from wrapping: with 100 bytes and `at` 90, a size
    // of 20 exceeds the 10 left and is refused.
    if (at > memory_.size() || entry.size > memory_.size() - at) return std::nullopt;
    return std::string_view(memory_).substr(at, entry.size);
  }
  buffer.resize(entry.size);
  for (std::size_t got = 0; got < buffer.size();) {
    // One pread may return fewer bytes than asked, so the loop goes on from `got`; 0 means the
    // file ended too early.
    const ssize_t n = ::pread(file_.fd(), buffer.data() + got, buffer.size() - got, off_t(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += std::size_t(n);
  }
  return std::string_view(buffer);
}

std::optional<ClipClass> CompiledClasses::read(std::size_t i, const ClipLibrary& library) const {
  const BookCodec::Entry& entry = head_.classes[i];
  std::string buffer;
  const auto bytes = bytesOf(entry, buffer);
  // The hash is compared before decoding, so damaged bytes do not reach readClass.
  if (!bytes || (judge_.hashes == Hashes::Checked && hashOf(*bytes) != entry.hash)) return std::nullopt;
  auto cls = BookCodec::readClass(*bytes, head_.files);
  if (!cls || judge_.checks == Checks::Structure) return cls;
  std::vector<std::string> problems;
  BookValidator(head_.info, library, head_.infoPos, limits_).checkClassAlone(*cls, problems);
  if (!problems.empty()) return std::nullopt;
  return cls;
}

bool CompiledClasses::fits(const ClipClass& cls, const ClipLibrary& library) const {
  if (judge_.checks == Checks::Structure || !judge_.kinds) return true;
  std::vector<std::string> problems;
  judge_.kinds->checkClass(cls, library, problems);
  return problems.empty();
}

void CompiledClasses::refused(const std::string& name) const {
  // The atomic increment lets just one caller see 0, even when threads refuse classes together.
  if (refusals_++ == 0 && report_) report_(name);
}

}  // namespace ebook
