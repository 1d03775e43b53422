#pragma once

#include <string>

namespace ebook {

class Stage;

// Draws the whole stage fitted into width x height pixels and writes it as a PNG; no display needed.
// False when the file cannot be written.
bool writePng(Stage& stage, const std::string& file, int width, int height);

// Gives the stage the text measurer the renderer draws with. Call it before Stage::start(): a text
// keeps the box it was first measured with.
void installTextMeasurer(Stage& stage);

}  // namespace ebook
