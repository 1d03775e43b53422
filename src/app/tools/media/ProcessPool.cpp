/*
 * Runs chains of programs side by side from a single thread. run() fills the free places with
 * first steps, then blocks until a child ends; that child leads either to its task's next step or
 * to the `done` callback, and the loop fills places again. The `running` map, from process id to
 * task and step, is the record of what is under way.
 */
#include "app/tools/media/ProcessPool.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <map>

// POSIX leaves this declaration to the program. The children get this process's environment
// unchanged.
extern char** environ;

namespace ebook::media_tool {
namespace {

struct Running {
  std::size_t task;
  std::size_t step;
};

// Starts one program with standard input and output on /dev/null; 0 and an error text on failure.
pid_t spawn(const Argv& argv, const std::string& stderrFile, std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The steps of a task share one file, so it is opened for appending: a later step must not
  // overwrite what an earlier one wrote.
  if (stderrFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // The pointers borrow argv's strings, so argv must outlive the call. It needs at least one
  // element, and the list must end with a null pointer.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself and does not report through errno.
  if (rc != 0) {
    error = "cannot run " + argv[0] + ": " + std::strerror(rc);
    return 0;
  }
  return pid;
}

std::string exitText(const Argv& argv, int status) {
  if (WIFSIGNALED(status)) return argv[0] + " was stopped by signal " + std::to_string(WTERMSIG(status));
  return argv[0] + " failed with exit code " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

void ProcessPool::run(const std::vector<Task>& tasks, const std::function<void(std::size_t, const TaskResult&)>& done) {
  std::map<pid_t, Running> running;
  std::size_t next = 0;
  // Starts `step` of `task`, or reports the task ended; a task without steps ends at once.
  auto startStep = [&](std::size_t task, std::size_t step) {
    // For a task of three steps, the call with step 3 is the one that reports success.
    if (step >= tasks[task].steps.size()) return done(task, {true, {}});
    std::string error;
    const pid_t pid = spawn(tasks[task].steps[step], tasks[task].stderrFile, error);
    if (pid == 0) return done(task, {false, error});
    running[pid] = {task, step};
  };
  while (next < tasks.size() || !running.empty()) {
    while (running.size() < width_ && next < tasks.size()) startStep(next++, 0);
    // Nothing runs here only when the last tasks all ended at once. waitpid would then fail for
    // want of children; going round ends the loop.
    if (running.empty()) continue;
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      for (const auto& [lost, r] : running) done(r.task, {false, std::string("lost track of a process: ") + std::strerror(errno)});
      return;
    }
    auto it = running.find(pid);
    // waitpid(-1) also reports children started elsewhere in this process. They are passed over,
    // but their exit status is used up.
    if (it == running.end()) continue;
    // Copied because erasing invalidates the iterator. The entry goes before the next step starts,
    // since the system may give the new child the same process id.
    const Running r = it->second;
    running.erase(it);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
      startStep(r.task, r.step + 1);
    else
      done(r.task, {false, exitText(tasks[r.task].steps[r.step], status)});
  }
}

}  // namespace ebook::media_tool
