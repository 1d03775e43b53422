#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Hash.hpp"

namespace ebook {

// What a compiled form is known to be made from: the book's real folder (a form made for one folder
// is never taken for another), book.yaml's bytes' hash, then each clips file in name order by its name and
// its bytes' hash. Made by whoever reads the files: the check of a form reads them alone, a load from
// YAML hashes the very bytes it reads.
class SourceHash {
 public:
  SourceHash(std::string_view realFolder, std::uint64_t bookFileHash) {
    hash_.add(realFolder);
    hash_.add(bookFileHash);
  }
  void addFile(std::string_view name, std::uint64_t bytesHash) { hash_.add(name).add(1).add(bytesHash); }
  void addUnread(std::string_view name) { hash_.add(name).add(0); }
  std::uint64_t value() const { return hash_.value; }

 private:
  Hash hash_;
};

}  // namespace ebook
