#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <fstream>
#include <functional>
#include <string>

namespace ebook::test {

// What a piece of work gave when run in a child process with a deadline.
struct BoundedRun {
  bool finished = false;  // false: still running at the deadline (a hang), or it crashed
  std::string output;     // what the work returned
  long peakRssKb = 0;     // how far the child's peak resident memory rose above its size at the fork
};

inline long statusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return 0;
}

inline long peakRssKb() { return statusKb("VmHWM:"); }

// The peak is restarted at the current size, so that what the test process grew to before the fork
// does not count against the work.
inline long restartPeakRss() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusKb("VmRSS:");
}

// Runs `work` in a forked child so that a hang or a crash fails the test instead of the test run: the
// child is killed at `deadline`.
inline BoundedRun runBounded(const std::function<std::string()>& work, std::chrono::milliseconds deadline) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    const long atFork = restartPeakRss();
    std::string out = work();
    out += "\n@rss " + std::to_string(peakRssKb() - atFork);
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  BoundedRun run;
  std::string got;
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      run.finished = true;
      break;
    }
    got.append(buffer, std::size_t(n));
  }
  ::close(fds[0]);
  if (!run.finished) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.finished = run.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (const auto at = got.rfind("\n@rss "); at != std::string::npos) {
    run.peakRssKb = std::stol(got.substr(at + 6));
    got.resize(at);
  } else {
    run.finished = false;
  }
  run.output = got;
  return run;
}

// Runs `work` on a thread of this process (for code that must not run in a forked child, such as a
// library that keeps locks across threads): a run still going at `deadline` ends the whole test
// program with a message, since a blocked thread cannot be taken back. peakRssKb is how far the peak
// resident memory rose during the run.
inline BoundedRun runOnThread(const std::function<std::string()>& work, std::chrono::milliseconds deadline) {
  auto state = std::make_shared<std::promise<std::string>>();
  std::future<std::string> result = state->get_future();
  const long before = peakRssKb();
  std::thread([state, work] { state->set_value(work()); }).detach();
  if (result.wait_for(deadline) != std::future_status::ready) {
    std::fprintf(stderr, "the work did not end within its deadline: it hung\n");
    std::_Exit(1);
  }
  return {true, result.get(), peakRssKb() - before};
}

}  // namespace ebook::test
