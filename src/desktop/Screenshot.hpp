#pragma once

#include <string>

namespace ebook {

class Stage;

// Draws the whole stage fitted into width x height pixels and writes it as a PNG; no display needed.
// False when the file cannot be written.
bool writePng(Stage& stage, const std::string& file, int width, int height);

}  // namespace ebook
