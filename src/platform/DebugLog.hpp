#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ebook {

// The few debug lines the book's logic writes; silent unless a tool reads them.
class DebugLog {
 public:
  void write(std::string line) { lines_.push_back(std::move(line)); }
  // The lines written since the last call.
  std::vector<std::string> take() { return std::exchange(lines_, {}); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace ebook
