#pragma once

#include <string>
#include <vector>

namespace ebook::check {

// "frame 3", "frames 5-7", "frames 1, 4-6".
std::string describeFrames(const std::vector<int>& sortedFrames);

}  // namespace ebook::check
