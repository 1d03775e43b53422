#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

typedef struct _PangoContext PangoContext;

namespace ebook {

// Pango contexts, each on a font map of its own, and a thread for each but the first, which is the
// caller's. Pango's objects are not safe to share between threads, and filling a font map (matching
// a font with fontconfig, loading its metrics) is most of a new text's cost: with a font map a
// thread, several texts are laid out at once. A context and what it made are used by one thread at a
// time: its own thread's during runEach(), any at other times (the threads then wait). Each thread
// makes its own context as it starts, off the caller's thread.
class TextLayoutThreads {
 public:
  // `contexts` at least 1; the threads started are one fewer.
  explicit TextLayoutThreads(std::size_t contexts);
  ~TextLayoutThreads();
  TextLayoutThreads(const TextLayoutThreads&) = delete;
  TextLayoutThreads& operator=(const TextLayoutThreads&) = delete;

  std::size_t contexts() const { return contexts_.size(); }
  // Waits for the context's thread to have made it.
  PangoContext* context(std::size_t i);
  // Calls `work(i)` for every context i, each on its own thread (0 on the caller's); returns once
  // every call has returned.
  void runEach(const std::function<void(std::size_t)>& work);

  // A context laid out as every text is: unhinted metrics and unrounded glyph positions, so that a
  // layout is the same at every scale.
  static PangoContext* newContext();
  // As many contexts as are worth having: one a processor the process may use, at most two.
  static std::size_t contextsWorthHaving();

 private:
  void serve(std::size_t i);

  std::vector<PangoContext*> contexts_;  // a thread's own set under the lock
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(std::size_t)>* work_ = nullptr;
  std::uint64_t round_ = 0;  // bumped for each runEach()
  std::size_t running_ = 0;
  bool stopping_ = false;
};

}  // namespace ebook
