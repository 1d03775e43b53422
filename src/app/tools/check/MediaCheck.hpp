#pragma once

#include <string>

#include "app/tools/check/Problem.hpp"
#include "app/tools/check/SoundList.hpp"

namespace ebook::check {

// Every sound file the book can play that is there is decoded as the e-book would decode it; one that
// would play as silence (a WAV, Ogg or FLAC file named .mp3, an empty file, bytes no frame decodes
// from) is a problem at the request that plays it, naming what the file looks like.
void checkSoundFiles(const std::string& bookDir, const SoundList& sounds, Problems& problems);

}  // namespace ebook::check
