/*
 * Writes frame numbers, given in ascending order, as text for messages, folding consecutive ones
 * into ranges.
 */
#include "app/tools/check/FrameRange.hpp"

namespace ebook::check {

std::string describeFrames(const std::vector<int>& frames) {
  std::string out;
  for (std::size_t i = 0; i < frames.size();) {
    // Moves to the end of the run: in 1, 4, 5, 6 it goes from 4 to 6.
    std::size_t j = i;
    while (j + 1 < frames.size() && frames[j + 1] == frames[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(frames[i]);
    if (j > i) out += "-" + std::to_string(frames[j]);
    i = j + 1;
  }
  return (frames.size() == 1 ? "frame " : "frames ") + out;
}

}  // namespace ebook::check
