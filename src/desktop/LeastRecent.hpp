#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ebook {

// Drops the entries of `map` (values are pointers to something with a `lastUse` frame) used longest
// ago, never one used in `frame`, until `enough()` holds; `dropping` sees each entry before it goes.
template <typename Map, typename Enough, typename Dropping>
void dropLeastRecent(Map& map, std::uint64_t frame, Enough enough, Dropping dropping) {
  std::vector<typename Map::iterator> old;
  for (auto it = map.begin(); it != map.end(); ++it)
    if (it->second->lastUse < frame) old.push_back(it);
  std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a->second->lastUse < b->second->lastUse; });
  for (const auto& it : old) {
    if (enough()) return;
    dropping(*it->second);
    map.erase(it);
  }
}

}  // namespace ebook
