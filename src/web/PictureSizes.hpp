#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace ebook {

// The pictures the page has decoded, with their own size in pixels. A picture is drawn only once the
// page has it; each new rendition the page makes of it (decoded at the size it is drawn at) is a new
// version, which has that picture's box painted again and nothing else.
class PictureSizes {
 public:
  struct Entry {
    double width = 0;
    double height = 0;
    std::uint64_t version = 0;
  };

  void arrived(const std::string& source, double width, double height) {
    Entry& e = entries_[source];
    e.width = width, e.height = height;
    ++e.version;
    ++revision_;
  }
  std::optional<Entry> find(const std::string& source) const {
    const auto it = entries_.find(source);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  // Grows with every arrival, so that a renderer knows to look again.
  std::uint64_t revision() const { return revision_; }

 private:
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t revision_ = 0;
};

}  // namespace ebook
