#pragma once

#include <string>
#include <vector>

namespace ebook::media_tool {

using Argv = std::vector<std::string>;

// The temporary files of one sound, beside its final place.
struct WorkFiles {
  std::string text;    // the narration text, read by espeak-ng from this file
  std::string speech;  // the voice as spoken, before its lead-in silence is cut
  std::string wav;
  std::string part;  // the MP3 until it is complete
  std::string log;   // standard error of the steps
};

// How one sound is made: the programs to run in turn, and a description of exactly what they make
// (kept in the stamp beside the MP3, so a changed text or recipe makes the file again).
struct SoundRecipe {
  std::vector<Argv> steps;
  std::string stamp;
  std::string error;  // set when the sound cannot be made
};

// Narration is spoken from `text`; "(effect: NAME)" texts are made with sox. Each ends encoded by lame.
SoundRecipe recipeFor(const std::string& text, const WorkFiles& files);

}  // namespace ebook::media_tool
