/*
 * Puts a damaged sound file in a scratch folder when a path is first played. The constructor
 * builds the folder from links to the book's parts and two large shared files. beforePlay() picks
 * a kind through choose() and lays it with make(), and afterPlay() removes the file that must
 * vanish. A path keeps its kind for the object's life, and kinds depend only on the order in which
 * new paths come, so a run with the same order gets the same damage. The destructor removes the
 * folder.
 */
#include "app/tools/monkey/BrokenMedia.hpp"

#include <unistd.h>

#include <array>
#include <fstream>

namespace fs = std::filesystem;

namespace ebook {
namespace {

constexpr std::uintmax_t kHugeBytes = 64u << 20;   // a long file of real frames
// The `ull` matters: 4 << 30 is 2 to the power 32, which a 32-bit unsigned value cannot hold.
constexpr std::uintmax_t kHoleBytes = 4ull << 30;  // a sparse file: four gigabytes of nothing
constexpr std::array<const char*, 8> kCorpusFiles{"empty.mp3",     "truncated.mp3",   "random.mp3", "wav-renamed.mp3",
                                                  "png-renamed.mp3", "id3-only.mp3", "sync-garbage.mp3", "valid.mp3"};

// The names stand in the order of Kind, whose number is the index, so a new kind must take the
// same place in both. Corpus files are counted under their own file names.
std::string nameOf(bool corpus, const std::string& file, int kind) {
  static const std::array<const char*, 7> names{"missing", "corpus", "huge", "hole", "folder", "unreadable",
                                                "deleted while playing"};
  return corpus ? file : names[std::size_t(kind)];
}

}  // namespace

BrokenMedia::BrokenMedia(const fs::path& bookDir, const fs::path& corpus) : corpus_(corpus) {
  dir_ = fs::temp_directory_path() / ("ebook-broken-media-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left. remove_all deletes links, not
  // what they point to, so the book's own files stay.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  // The targets are made absolute because a relative one would be looked up from the scratch
  // folder.
  for (const char* part : {"book.yaml", "clips", "art"})
    if (fs::exists(bookDir / part)) fs::create_symlink(fs::absolute(bookDir / part), dir_ / part);
  // The long files are made once and linked under every path that gets them.
  const fs::path valid = corpus_ / "valid.mp3";
  std::ofstream huge(dir_ / "huge.bin", std::ios::binary);
  std::ifstream in(valid, std::ios::binary);
  const std::string frames{std::istreambuf_iterator<char>(in), {}};
  // Whole copies are written until the size is reached: a 3 MiB file goes in 22 times, giving 66
  // MiB. An empty or unreadable source ends the loop at once instead of running it forever.
  for (std::uintmax_t written = 0; !frames.empty() && written < kHugeBytes; written += frames.size()) huge << frames;
  { std::ofstream(dir_ / "hole.bin"); }
  // resize_file needs an existing file, so an empty one is created and closed first.
  fs::resize_file(dir_ / "hole.bin", kHoleBytes);
}

BrokenMedia::~BrokenMedia() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

BrokenMedia::Choice BrokenMedia::choose() {
  // The corpus files in turn, with the other kinds between them.
  static constexpr std::array<Kind, 6> others{Kind::Missing, Kind::Huge, Kind::Hole, Kind::Folder, Kind::Unreadable,
                                              Kind::DeletedWhilePlaying};
  const std::size_t n = next_++;
  // The first four paths get empty.mp3, Missing, truncated.mp3 and Huge. The corpus repeats after
  // 16 paths and the others after 12, so the whole pattern repeats after 48.
  if (n % 2 == 0) return {Kind::Corpus, kCorpusFiles[(n / 2) % kCorpusFiles.size()]};
  return {others[(n / 2) % others.size()], {}};
}

// Expects nothing at `file` yet: copy_file and create_symlink throw if something is there.
void BrokenMedia::make(const fs::path& file, const Choice& choice) {
  fs::create_directories(file.parent_path());
  switch (choice.kind) {
    case Kind::Missing: break;
    case Kind::Corpus: fs::copy_file(corpus_ / choice.corpusFile, file); break;
    case Kind::Huge: fs::create_symlink(dir_ / "huge.bin", file); break;
    case Kind::Hole: fs::create_symlink(dir_ / "hole.bin", file); break;
    case Kind::Folder: fs::create_directories(file); break;
    case Kind::Unreadable:
      fs::copy_file(corpus_ / "valid.mp3", file);
      fs::permissions(file, fs::perms::none);
      break;
    case Kind::DeletedWhilePlaying: break;  // made before each play, removed right after it
  }
}

void BrokenMedia::beforePlay(const std::string& path) {
  const fs::path file = dir_ / path;
  auto it = chosen_.find(path);
  if (it == chosen_.end()) {
    it = chosen_.emplace(path, choose()).first;
    if (!path.empty() && path.front() != '/' && path.find("..") == std::string::npos) make(file, it->second);
  }
  const Choice& c = it->second;
  // Counted at each play, not once for each path: a path played three times adds three.
  ++handedOut_[nameOf(c.kind == Kind::Corpus, c.corpusFile, int(c.kind))];
  // afterPlay() took the last copy away, so it is laid again each time; overwriting covers a
  // second play that starts before the first has ended.
  if (c.kind == Kind::DeletedWhilePlaying) {
    fs::create_directories(file.parent_path());
    fs::copy_file(corpus_ / "valid.mp3", file, fs::copy_options::overwrite_existing);
  }
}

void BrokenMedia::afterPlay(const std::string& path) {
  auto it = chosen_.find(path);
  std::error_code ec;
  if (it != chosen_.end() && it->second.kind == Kind::DeletedWhilePlaying) fs::remove(dir_ / path, ec);
}

// The map sorts by name, giving for example `empty.mp3 2, missing 1`; the text is empty when
// nothing was played.
std::string BrokenMedia::summary() const {
  std::string out;
  for (const auto& [kind, plays] : handedOut_) out += (out.empty() ? "" : ", ") + kind + " " + std::to_string(plays);
  return out;
}

}  // namespace ebook
