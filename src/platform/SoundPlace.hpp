#pragma once

namespace ebook {

class Node;

// Where a clip stands when it plays a sound: the page (its grandparent's frame) and its parent's
// frame; 1 for each that is missing or is no clip.
struct SoundPlace {
  unsigned page = 1;
  unsigned parentFrame = 1;
};

SoundPlace soundPlaceOf(const Node& clip);

}  // namespace ebook
