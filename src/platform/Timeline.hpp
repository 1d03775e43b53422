#pragma once

#include "platform/ClipClass.hpp"

namespace ebook {

class Node;

// The transform of a keyframed placement at `frame`: values carry forward from keyframe to keyframe
// and are interpolated, eased per segment, between the keyframes around the frame.
Transform transformAt(const Placement& placement, int frame);
void applyTransform(Node& node, const Transform& t);

}  // namespace ebook
