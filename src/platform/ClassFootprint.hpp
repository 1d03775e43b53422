#pragma once

#include <cstddef>

namespace ebook {

struct ClipClass;

// About how many bytes of heap a decoded class holds (its strings, lists and maps, with the C
// library's bookkeeping of each block): what keeping it read costs.
std::size_t classFootprint(const ClipClass& cls);

}  // namespace ebook
