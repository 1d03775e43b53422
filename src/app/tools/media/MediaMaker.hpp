#pragma once

#include <iosfwd>
#include <string>

#include "app/tools/check/SoundList.hpp"

namespace ebook::media_tool {

struct MediaSummary {
  std::size_t made = 0;
  std::size_t upToDate = 0;
  std::size_t kept = 0;  // files it did not make, left as they are
  std::size_t failed = 0;
  double seconds = 0;
};

// Which of the files it made are made again: those whose recipe or text changed, or all of them.
enum class Remake { OutOfDate, AllMade };

// Makes the MP3 of every listed sound at its place under the book folder, on `width` processes.
// A file is up to date when the stamp beside it (".NAME.mp3.stamp") holds the recipe and text it was
// made from; a changed text or recipe makes it again. A file the stamp does not vouch for (a
// publisher's recording) is kept and listed, whatever changed. Each file appears complete or not at all.
class MediaMaker {
 public:
  MediaMaker(std::string bookDir, unsigned width, Remake remake = Remake::OutOfDate)
      : bookDir_(std::move(bookDir)), width_(width), remake_(remake) {}
  MediaSummary make(const check::SoundList& sounds, std::ostream& log, bool terminal);

  static std::string stampPath(const std::string& mp3Path);

 private:
  std::string bookDir_;
  unsigned width_;
  Remake remake_;
};

}  // namespace ebook::media_tool
