#pragma once

#include <string>
#include <vector>

namespace ebook::check {

// The frames of a class on which the logic expects something; last 0 stands for the class's last frame.
struct FrameRange {
  int first = 1;
  int last = 0;

  static FrameRange only(int frame) { return {frame, frame}; }
  static FrameRange every() { return {1, 0}; }
  int lastOf(int classFrames) const { return last == 0 ? classFrames : last; }
};

// "frame 3", "frames 5-7", "frames 1, 4-6".
std::string describeFrames(const std::vector<int>& sortedFrames);

}  // namespace ebook::check
