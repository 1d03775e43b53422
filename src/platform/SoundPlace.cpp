/*
 * Walks up from a clip to its parent and grandparent and reads each one's current frame through a
 * helper that accepts null.
 */
#include "platform/SoundPlace.hpp"

#include "platform/Clip.hpp"

namespace ebook {
namespace {

unsigned frameOf(const Node* node) {
  const Clip* clip = node ? const_cast<Node*>(node)->asClip() : nullptr;
  return clip ? unsigned(clip->currentFrame()) : 1;
}

}  // namespace

SoundPlace soundPlaceOf(const Node& clip) {
  const Node* parent = clip.parent();
  return {frameOf(parent ? parent->parent() : nullptr), frameOf(parent)};
}

}  // namespace ebook
