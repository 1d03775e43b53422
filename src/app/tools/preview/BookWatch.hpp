#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

namespace ebook::preview {

// Watches every file under a book folder (book.yaml, clips/, art/, the media) on a thread of its own.
// When files were saved and then nothing more changed for a moment, it calls `changed` on that thread
// with the paths saved (relative to the folder). Editors that save through a temporary file and a
// rename are seen as one save of the file itself.
class BookWatch {
 public:
  using Changed = std::function<void()>;
  BookWatch(std::filesystem::path dir, Changed changed);
  ~BookWatch();
  BookWatch(const BookWatch&) = delete;
  BookWatch& operator=(const BookWatch&) = delete;

  bool ok() const { return inotify_ >= 0; }
  // The paths saved since the last call.
  std::set<std::string> takeChanges();

 private:
  void watchTree(const std::filesystem::path& dir);
  void run();
  bool readEvents();

  std::filesystem::path dir_;
  Changed changed_;
  int inotify_ = -1;
  int wake_ = -1;  // an eventfd that ends the thread
  std::unordered_map<int, std::filesystem::path> folders_;  // watch descriptor -> folder
  std::mutex mutex_;
  std::set<std::string> changes_;
  std::thread thread_;
};

}  // namespace ebook::preview
