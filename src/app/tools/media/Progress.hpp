#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace ebook::media_tool {

// On a terminal, a bar with the count and the time left, redrawn in place; elsewhere nothing until
// the one summary line at the end.
class Progress {
 public:
  Progress(std::ostream& out, bool terminal, std::size_t total);
  void advance();
  // Clears the bar so that a message can be written on a line of its own.
  void clearLine();
  double elapsedSeconds() const;

  // "[#########...........]  123/491  1:05 left"
  static std::string bar(std::size_t done, std::size_t total, double secondsLeft, int width);

 private:
  void draw();

  std::ostream& out_;
  bool terminal_;
  std::size_t total_;
  std::size_t done_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace ebook::media_tool
