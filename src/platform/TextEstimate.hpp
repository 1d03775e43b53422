#pragma once

#include "platform/Geometry.hpp"
#include "platform/Graphic.hpp"

namespace ebook {

// The box a text would take, estimated from its font size alone: for headless runs, where no renderer
// installs the real measurer.
Rect estimateTextBox(const TextSpec& spec);

}  // namespace ebook
