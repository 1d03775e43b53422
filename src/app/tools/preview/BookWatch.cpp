/*
 * A single thread polls two descriptors: inotify for changes and an eventfd for the end. Changed
 * paths gather in changes_ under the mutex until takeChanges() empties it from whichever thread
 * calls. folders_ needs no lock, because the constructor fills it before the thread starts and
 * only that thread touches it afterwards.
 */
#include "app/tools/preview/BookWatch.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <utility>

namespace ebook::preview {
namespace fs = std::filesystem;
namespace {

// A save is often several writes and a rename; the book is read once they have stopped this long.
constexpr int kQuietMs = 15;
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

// Editors' and ebook-media's own temporary files (".x.swp", "x~", ".NAME.mp3.part") are not saves.
bool isScratch(const std::string& name) { return name.empty() || name.front() == '.' || name.back() == '~' || name.starts_with("#"); }

}  // namespace

BookWatch::BookWatch(fs::path dir, Changed changed) : dir_(std::move(dir)), changed_(std::move(changed)) {
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (inotify_ < 0 || wake_ < 0) return;
  watchTree(dir_);
  thread_ = std::thread([this] { run(); });
}

// The thread polls both descriptors, so it must be joined before they are closed. The join also
// waits for a callback in progress.
BookWatch::~BookWatch() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = write(wake_, &one, sizeof one);
    thread_.join();
  }
  if (inotify_ >= 0) close(inotify_);
  if (wake_ >= 0) close(wake_);
}

// An inotify watch covers one folder and not those below it, so each gets its own. Links are not
// followed, which keeps the recursion from looping.
void BookWatch::watchTree(const fs::path& dir) {
  const int wd = inotify_add_watch(inotify_, dir.c_str(), kEvents | IN_ONLYDIR);
  if (wd < 0) return;
  folders_[wd] = dir;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec) && !isScratch(it->path().filename().string())) watchTree(it->path());
}

std::set<std::string> BookWatch::takeChanges() {
  std::lock_guard lock(mutex_);
  return std::exchange(changes_, {});
}

// True when something under the book changed.
bool BookWatch::readEvents() {
  alignas(inotify_event) std::array<char, 16384> buffer;
  bool any = false;
  for (ssize_t got; (got = read(inotify_, buffer.data(), buffer.size())) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      // Events vary in length, the name following the header, so the step comes before any
      // `continue`.
      at += ssize_t(sizeof(inotify_event) + e->len);
      const auto folder = folders_.find(e->wd);
      if (folder == folders_.end() || e->len == 0) continue;
      const std::string name = e->name;
      if (isScratch(name)) continue;
      const fs::path path = folder->second / name;
      if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO))) watchTree(path);
      std::lock_guard lock(mutex_);
      changes_.insert(path.lexically_relative(dir_).string());
      any = true;
    }
  }
  return any;
}

void BookWatch::run() {
  std::array<pollfd, 2> fds{pollfd{inotify_, POLLIN, 0}, pollfd{wake_, POLLIN, 0}};
  bool pending = false;
  for (;;) {
    // Each event restarts the wait: changes at 0, 10 and 20 ms lead to one callback at about 35
    // ms.
    const int ready = poll(fds.data(), fds.size(), pending ? kQuietMs : -1);
    if (ready < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      // readEvents() stands first so that it always drains the queue; a batch of scratch files
      // alone leaves an earlier pending save in place.
      pending = readEvents() || pending;
      continue;
    }
    if (ready == 0 && pending) {
      pending = false;
      changed_();
    }
  }
}

}  // namespace ebook::preview
