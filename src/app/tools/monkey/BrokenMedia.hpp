#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "app/tools/monkey/WatchedSound.hpp"

namespace ebook {

// A scratch copy of a book (its book.yaml, clips and art linked) whose every sound is broken in one of
// many ways, chosen in turn as the book first asks for each path: missing, empty, truncated, random
// bytes, a WAV or a PNG under an .mp3 name, only a tag, sync words and garbage, a huge file, a huge
// hole, a folder, a file without read permission (root reads it all the same), a file deleted while it
// plays; and now and then a good one. The small broken files come from the committed corpus.
class BrokenMedia : public PlayHook {
 public:
  BrokenMedia(const std::filesystem::path& bookDir, const std::filesystem::path& corpus);
  ~BrokenMedia() override;
  BrokenMedia(const BrokenMedia&) = delete;
  BrokenMedia& operator=(const BrokenMedia&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  void beforePlay(const std::string& path) override;
  void afterPlay(const std::string& path) override;
  // "kind: paths" for every kind handed out.
  std::string summary() const;

 private:
  enum class Kind { Missing, Corpus, Huge, Hole, Folder, Unreadable, DeletedWhilePlaying };
  struct Choice {
    Kind kind;
    std::string corpusFile;
  };
  Choice choose();
  void make(const std::filesystem::path& file, const Choice& choice);

  std::filesystem::path dir_;
  std::filesystem::path corpus_;
  std::map<std::string, Choice> chosen_;
  std::map<std::string, int> handedOut_;
  std::size_t next_ = 0;
};

}  // namespace ebook
