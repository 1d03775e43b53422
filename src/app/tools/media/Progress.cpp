/*
 * Draws a progress bar on one terminal line, returning to its start and erasing it before each
 * redraw. Time runs from construction; advance() counts one ended item, and the time left assumes
 * that the others take as long on average. Without a terminal nothing is written, but the count
 * and the elapsed time still run.
 */
#include "app/tools/media/Progress.hpp"

#include <cmath>
#include <ostream>

namespace ebook::media_tool {
namespace {

constexpr int kBarWidth = 32;

// 65.4 seconds give `1:05`. Minutes are not folded into hours: 3700 seconds give `61:40`.
std::string clock(double seconds) {
  const long s = std::lround(std::max(0.0, seconds));
  const std::string ss = std::to_string(s % 60);
  return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
}

}  // namespace

Progress::Progress(std::ostream& out, bool terminal, std::size_t total)
    : out_(out), terminal_(terminal), total_(total), start_(std::chrono::steady_clock::now()) {
  if (terminal_ && total_ > 0) draw();
}

double Progress::elapsedSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::string Progress::bar(std::size_t done, std::size_t total, double secondsLeft, int width) {
  // Rounded down, so the bar is full only at the end: 123 of 491 at width 32 is 8.02, so 8 marks.
  // A total of zero counts as full, and `done` must not exceed `total`.
  const int filled = total == 0 ? width : int(double(done) * width / double(total));
  std::string out = "[" + std::string(std::size_t(filled), '#') + std::string(std::size_t(width - filled), '.') + "]  ";
  out += std::to_string(done) + "/" + std::to_string(total);
  if (secondsLeft >= 0) out += "  " + clock(secondsLeft) + " left";
  return out;
}

void Progress::advance() {
  ++done_;
  if (terminal_) draw();
}

void Progress::draw() {
  // With 4 of 20 done in 10 seconds, 2.5 seconds each for 16 more gives 40. Before the first item
  // ends there is no average, and -1 makes bar() leave the time out.
  const double left = done_ == 0 ? -1 : elapsedSeconds() / double(done_) * double(total_ - done_);
  out_ << "\r\x1b[K" << bar(done_, total_, left, kBarWidth) << std::flush;
}

void Progress::clearLine() {
  if (terminal_) out_ << "\r\x1b[K" << std::flush;
}

}  // namespace ebook::media_tool
