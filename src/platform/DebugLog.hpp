#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ebook {

// The few debug lines the book's logic writes; silent unless a tool reads them. Only the newest lines
// are kept, since the desktop program never reads them and a kiosk runs for days.
class DebugLog {
 public:
  static constexpr std::size_t kKeep = 4096;
  void write(std::string line) {
    if (lines_.size() >= kKeep) lines_.erase(lines_.begin());
    lines_.push_back(std::move(line));
  }
  // The lines written since the last call.
  std::vector<std::string> take() { return std::exchange(lines_, {}); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace ebook
