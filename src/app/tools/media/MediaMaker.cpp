/*
 * Brings a list of sounds up to date as MP3s in two passes. The first settles each entry as
 * failed, kept or up to date, or else writes its text file and queues it. The second runs the
 * queued recipes through a ProcessPool and, as each one ends, moves the finished part file onto
 * its target and writes the stamp that later runs read. An entry that fails is counted and logged,
 * and the work goes on with the others.
 */
#include "app/tools/media/MediaMaker.hpp"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/tools/media/MediaStamp.hpp"
#include "app/tools/media/ProcessPool.hpp"
#include "app/tools/media/Progress.hpp"
#include "app/tools/media/SoundRecipe.hpp"
#include "platform/ErrorLine.hpp"
#include "platform/SoundSystem.hpp"

namespace ebook::media_tool {
namespace fs = std::filesystem;
namespace {

struct Planned {
  std::string path;  // relative to the book folder, as the book plays it
  fs::path target;
  WorkFiles files;
  SoundRecipe recipe;
};

bool writeAll(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out);
}

std::string firstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// Hidden names beside the target: `a/b.mp3` gives `a/.b.mp3.txt`, `a/.b.mp3.part` and so on. The
// part file has to be on the target's file system, because a rename cannot cross to another.
WorkFiles workFilesFor(const fs::path& target) {
  const std::string stem = (target.parent_path() / ("." + target.filename().string())).string();
  return {stem + ".txt", stem + ".speech.wav", stem + ".wav", stem + ".part", stem + ".log"};
}

// Errors are ignored: an effect has no speech file, and after a success the part file has already
// been renamed away.
void removeWorkFiles(const WorkFiles& f) {
  std::error_code ec;
  for (const std::string* p : {&f.text, &f.speech, &f.wav, &f.part, &f.log}) fs::remove(*p, ec);
}

}  // namespace

std::string MediaMaker::stampPath(const std::string& mp3Path) {
  const fs::path p(mp3Path);
  return (p.parent_path() / ("." + p.filename().string() + ".stamp")).string();
}

MediaSummary MediaMaker::make(const check::SoundList& sounds, std::ostream& log, bool terminal) {
  MediaSummary summary;
  std::vector<Planned> work;
  auto fail = [&](const std::string& path, const std::string& why) {
    ++summary.failed;
    writeErrorLine(log, path + ": " + why);
  };
  for (const auto& [path, entry] : sounds.entries()) {
    // Tested before the path is joined to the book folder, since joining with an absolute path
    // would drop bookDir_ altogether.
    if (!isSafeMediaPath(path)) {
      fail(path, "the path leaves the book folder");
      continue;
    }
    Planned p{path, fs::path(bookDir_) / path, {}, {}};
    const fs::path stampFile = stampPath(p.target.string());
    const auto stamp = MediaStamp::read(stampFile);
    const Ownership owner = ownershipOf(p.target, stampFile, stamp);
    // Settled before the recipe is looked at, so a recording is listed as kept even where its text
    // has no recipe.
    if (owner == Ownership::NotMade) {
      ++summary.kept;
      writeErrorLine(log, path + ": kept (not made by ebook-media)");
      continue;
    }
    p.files = workFilesFor(p.target);
    p.recipe = recipeFor(entry.first.text, p.files);
    if (!p.recipe.error.empty()) {
      fail(path, p.recipe.error);
      continue;
    }
    // Made implies that a stamp was read, so `stamp->` is valid here. A missing file goes on to be
    // made even if its old stamp still matches.
    if (owner == Ownership::Made && remake_ == Remake::OutOfDate && stamp->recipe == p.recipe.stamp) {
      ++summary.upToDate;
      continue;
    }
    std::error_code ec;
    fs::create_directories(p.target.parent_path(), ec);
    // The voice reads this file during the second pass, so it must be written before the pool
    // starts. Effects ignore it, and removeWorkFiles() clears it with the rest.
    if (ec || !writeAll(p.files.text, entry.first.text + "\n")) {
      fail(path, "cannot write in " + p.target.parent_path().string());
      continue;
    }
    work.push_back(std::move(p));
  }

  std::vector<Task> tasks;
  // Tasks keep the order of `work`, so the index handed to the callback serves both lists.
  for (const Planned& p : work) tasks.push_back({p.recipe.steps, p.files.log});
  Progress progress(log, terminal, tasks.size());
  ProcessPool(width_).run(tasks, [&](std::size_t i, const TaskResult& result) {
    const Planned& p = work[i];
    std::error_code ec;
    // The rename comes first because the fingerprint is taken from the file at its final place. It
    // replaces an older MP3 in one step.
    if (result.ok) fs::rename(p.files.part, p.target, ec);
    if (result.ok && !ec && writeAll(stampPath(p.target.string()), MediaStamp{fingerprintOf(p.target), p.recipe.stamp}.text())) {
      ++summary.made;
    } else {
      progress.clearLine();
      // Read now, because removeWorkFiles() deletes the log below.
      const std::string detail = firstLine(p.files.log);
      fail(p.path, result.ok ? "cannot put the file in place" : result.error + (detail.empty() ? "" : ": " + detail));
    }
    removeWorkFiles(p.files);
    progress.advance();
  });
  progress.clearLine();
  summary.seconds = progress.elapsedSeconds();
  return summary;
}

}  // namespace ebook::media_tool
