#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/tools/media/SoundRecipe.hpp"

namespace ebook::media_tool {

// One unit of work: programs run one after another; the first that fails ends the task.
struct Task {
  std::vector<Argv> steps;
  std::string stderrFile;  // where the steps' standard error goes ("" : discarded)
};

struct TaskResult {
  bool ok = false;
  std::string error;  // which step failed and how
};

// Runs tasks on up to `width` processes at once. Programs are started directly with their argument
// vectors (posix_spawnp), never through a shell, so no argument can become a command.
class ProcessPool {
 public:
  explicit ProcessPool(unsigned width) : width_(width == 0 ? 1 : width) {}
  // Calls `done` for each task as it ends, in the order they end, on the calling thread.
  void run(const std::vector<Task>& tasks, const std::function<void(std::size_t, const TaskResult&)>& done);

 private:
  unsigned width_;
};

}  // namespace ebook::media_tool
