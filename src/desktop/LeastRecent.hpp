#pragma once

#include <algorithm>
#include <cstddef>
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

// A cache over its byte budget drops what was used longest ago, never what `frame` used, until it holds
// three quarters of it: room for a while, not an eviction at every new entry. `bytes` is the cache's
// running total, the entries' own `bytes` its parts.
template <typename Map>
void trimToBudget(Map& map, std::uint64_t frame, std::size_t& bytes, std::size_t budget) {
  if (bytes <= budget) return;
  dropLeastRecent(map, frame, [&] { return bytes <= budget / 4 * 3; }, [&](const auto& entry) { bytes -= entry.bytes; });
}

// Whether an entry drawn ahead may be made: entries the screen shown does not use (none of frame
// `frame`) make way for it, never that screen's own or others drawn ahead in this frame.
template <typename Map>
bool roomAhead(Map& map, std::uint64_t frame, std::size_t& bytes, std::size_t budget) {
  if (bytes < budget) return true;
  if (frame > 0) trimToBudget(map, frame - 1, bytes, budget);
  return bytes < budget;
}

}  // namespace ebook
