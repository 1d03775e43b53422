#pragma once

#include <string>

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"
#include "web/PictureSizes.hpp"

namespace ebook {

// What a replay script run in the page gives: what the replay tool prints on its standard output and
// its error stream, and its exit code.
struct ReplayResult {
  int code = 0;
  std::string out;
  std::string err;
};

// Runs a replay script against a fresh book with virtual time and recorded sound, its texts measured by
// the page's canvas, its pictures those the page has; `shot` prints the PNG data URL of the stage drawn whole.
ReplayResult runReplay(const Book& book, const ClipRegistry& registry, const PictureSizes& pictures, const std::string& script);

}  // namespace ebook
