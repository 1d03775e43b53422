// An X client that drives a program from outside as a pupil would and times what reaches the screen
// (X DAMAGE events on the root window) and the sound device (SDL's disk driver writing into a FIFO).
// Reads commands from standard input, one a line, and answers each with one line:
//   launch PROGRAM [ARG...]   starts it          -> first_frame MS   (from the fork to the first frame)
//   sleep MS                  lets it run, the damage seen thrown away -> slept
//   click X Y                 press and release  -> click FIRST_BIG_MS SETTLED_MS SETTLED_SINCE_LAUNCH_MS
//                                                  (or "click none")
//   hover X Y PERIOD_MS       moves there        -> hover FRAMES LATE WORST_LATE_MS WORST_AT_MS
//   pacing PERIOD_MS MS       watches frames     -> pacing FRAMES LATE WORST_LATE_MS WORST_AT_MS
//   sound X Y                 clicks             -> sound MS   (to the first non-zero sample written)
//   memory                    -> memory RSS_KB PEAK_RSS_KB PSS_KB
//   pid                       -> pid PID   (of the program, for a look at its maps)
//   cpu MS                    -> cpu PERCENT    (of one core, over MS of waiting)
//   quit                      SIGTERM, waits     -> quit STATUS
// FIRST_BIG is the first frame painting at least a twentieth of the screen: a new page, not the
// button's own press. SETTLED is the last frame before the screen stood still for a quarter second.
// A frame is late when it reaches the screen more than half a period after its due time: one period
// after the frame before it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSettleMs = 250;
// Damage events closer than this are one frame: wider than the gap between two bands of a frame
// drawn band by band, narrower than a tween's 16.7 ms between frames.
constexpr double kBurstGapMs = 4;
constexpr double kTimeoutMs = 5000;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
double msBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
// With EBOOK_TRACE set, a line "C SECONDS EVENT" on the standard error for each click and the frame
// it brought, on the clock of the e-book's own trace lines (see bench/turn-trace.sh).
void trace(Clock::time_point at, const std::string& event) {
  static const bool wanted = std::getenv("EBOOK_TRACE") != nullptr;
  if (wanted) std::fprintf(stderr, "C %.6f %s\n", std::chrono::duration<double>(at.time_since_epoch()).count(), event.c_str());
}

// A frame: damage events closer together than kBurstGapMs. A window drawn in bands of rows reaches
// the screen band by band, so a frame is there when its last damage came.
struct Burst {
  Clock::time_point at;  // the last damage
  long area = 0;
};

class ScreenWatch {
 public:
  ScreenWatch() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    int error = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
      XCloseDisplay(display_);
      display_ = nullptr;
      return;
    }
    root_ = DefaultRootWindow(display_);
    area_ = long(DisplayWidth(display_, 0)) * DisplayHeight(display_, 0);
    damage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);
    XSync(display_, False);
  }
  ~ScreenWatch() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }
  long area() const { return area_; }

  // Frames until the screen stood still for `quietMs`, or `timeoutMs` passed.
  std::vector<Burst> frames(double quietMs, double timeoutMs) {
    std::vector<Burst> out;
    const Clock::time_point start = Clock::now();
    for (;;) {
      const double waited = msSince(start);
      const double sinceLast = out.empty() ? waited : msSince(out.back().at);
      if (waited >= timeoutMs || (!out.empty() && sinceLast >= quietMs)) break;
      const double wait = std::min(timeoutMs - waited, out.empty() ? timeoutMs - waited : quietMs - sinceLast);
      if (!nextDamage(std::max(0.0, wait))) continue;
      const Clock::time_point at = Clock::now();
      const long a = lastArea_;
      if (!out.empty() && msBetween(lastEvent_, at) < kBurstGapMs) {
        out.back().area += a;
        out.back().at = at;
      } else {
        out.push_back({at, a});
      }
      lastEvent_ = at;
    }
    return out;
  }
  // Throws away what came before.
  void drain() {
    while (nextDamage(0)) {
    }
  }
  void move(int x, int y) {
    XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
    XFlush(display_);
  }
  void button(bool down) {
    XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
    XFlush(display_);
  }

 private:
  bool nextDamage(double waitMs) {
    if (XPending(display_) == 0) {
      pollfd p{ConnectionNumber(display_), POLLIN, 0};
      if (poll(&p, 1, int(std::ceil(waitMs))) <= 0) return false;
    }
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != damageEvent_ + XDamageNotify) continue;
      const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
      lastArea_ = long(d.area.width) * d.area.height;
      if (!d.more) XDamageSubtract(display_, damage_, None, None);
      return true;
    }
    return false;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  Damage damage_ = 0;
  int damageEvent_ = 0;
  long area_ = 1;
  long lastArea_ = 0;
  Clock::time_point lastEvent_;
};

// Reads what SDL's disk driver writes into a FIFO and notes when the first non-zero sample came.
class SoundTap {
 public:
  explicit SoundTap(std::string fifo) : fifo_(std::move(fifo)) {
    thread_ = std::thread([this] { run(); });
  }
  ~SoundTap() {
    stop_ = true;
    // Opening the FIFO for writing wakes a reader blocked in open().
    const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    thread_.join();
  }
  void arm() {
    heard_ = false;
    armed_ = true;
  }
  // Milliseconds from `since` to the first non-zero sample after arm(), or < 0.
  double waitHeard(Clock::time_point since, double timeoutMs) {
    while (!heard_ && msSince(since) < timeoutMs) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return heard_ ? msBetween(since, heardAt_.load()) : -1;
  }

 private:
  void run() {
    std::vector<char> buffer(1 << 16);
    while (!stop_) {
      const int fd = ::open(fifo_.c_str(), O_RDONLY);
      if (fd < 0) return;
      for (ssize_t got; !stop_ && (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        if (!armed_ || heard_) continue;
        if (std::any_of(buffer.begin(), buffer.begin() + got, [](char c) { return c != 0; })) {
          heardAt_ = Clock::now();
          heard_ = true;
        }
      }
      ::close(fd);
    }
  }

  std::string fifo_;
  std::thread thread_;
  std::atomic<bool> stop_{false}, armed_{false}, heard_{false};
  std::atomic<Clock::time_point> heardAt_{};
};

struct Lateness {
  int frames = 0, late = 0;
  double worst = 0;
  double worstAt = 0;  // when the latest frame came, from the first
};

// A frame is late when it comes more than half a period after the frame before's time plus one
// period; a gap of three periods or more is a pause (nothing to draw), not lateness.
Lateness latenessOf(const std::vector<Burst>& frames, double period) {
  Lateness l;
  l.frames = int(frames.size());
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const double gap = msBetween(frames[i - 1].at, frames[i].at);
    if (gap >= 3 * period) continue;
    if (gap - period > l.worst) {
      l.worst = gap - period;
      l.worstAt = msBetween(frames.front().at, frames[i].at);
    }
    if (gap > 1.5 * period) ++l.late;
  }
  return l;
}

long statusKb(pid_t pid, const char* file, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string k;
  long v = -1;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    if (words >> k && k == key && words >> v) return v;
  }
  return -1;
}

double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream words(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && words >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  ScreenWatch screen;
  if (!screen.ok()) {
    std::cerr << "no X display with the DAMAGE extension\n";
    return 1;
  }
  std::unique_ptr<SoundTap> tap;
  if (argc > 1) tap = std::make_unique<SoundTap>(argv[1]);  // the FIFO SDL_DISKAUDIOFILE names
  pid_t child = -1;
  Clock::time_point launched;
  std::cout.setf(std::ios::fixed);
  std::cout.precision(2);
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "launch") {
      std::vector<std::string> args;
      for (std::string a; words >> a;) args.push_back(a);
      std::vector<char*> argvChild;
      for (auto& a : args) argvChild.push_back(a.data());
      argvChild.push_back(nullptr);
      screen.drain();
      const Clock::time_point start = Clock::now();
      launched = start;
      child = fork();
      if (child == 0) {
        // Not this client's pipes: what the program prints is no answer.
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        execv(argvChild[0], argvChild.data());
        _exit(127);
      }
      const auto frames = screen.frames(kBurstGapMs, kTimeoutMs);  // the first frame's last band too
      std::cout << "first_frame " << (frames.empty() ? -1 : msBetween(start, frames.front().at)) << std::endl;
    } else if (command == "sleep") {
      double ms = 0;
      words >> ms;
      screen.frames(ms + 1, ms);
      screen.drain();
      std::cout << "slept" << std::endl;
    } else if (command == "click" || command == "sound") {
      int x = 0, y = 0;
      words >> x >> y;
      screen.move(x, y);
      screen.frames(50, 50);  // the hover it causes is not the click's
      screen.drain();
      if (tap) tap->arm();
      const Clock::time_point at = Clock::now();
      trace(at, "click " + std::to_string(x) + ' ' + std::to_string(y));
      screen.button(true);
      screen.button(false);
      if (command == "sound") {
        std::cout << "sound " << (tap ? tap->waitHeard(at, kTimeoutMs) : -1) << std::endl;
        screen.frames(kSettleMs, kTimeoutMs);
        continue;
      }
      const auto frames = screen.frames(kSettleMs, kTimeoutMs);
      const auto big = std::find_if(frames.begin(), frames.end(), [&](const Burst& b) { return b.area * 20 >= screen.area(); });
      if (big != frames.end()) trace(big->at, "screen");
      if (big == frames.end())
        std::cout << "click none" << std::endl;
      else
        std::cout << "click " << msBetween(at, big->at) << ' ' << msBetween(at, frames.back().at) << ' '
                  << msBetween(launched, frames.back().at) << std::endl;
    } else if (command == "hover") {
      int x = 0, y = 0;
      double period = 0;
      words >> x >> y >> period;
      screen.drain();
      screen.move(x, y);
      const Lateness l = latenessOf(screen.frames(kSettleMs, kTimeoutMs), period);
      std::cout << "hover " << l.frames << ' ' << l.late << ' ' << l.worst << ' ' << l.worstAt << std::endl;
    } else if (command == "pacing") {
      double period = 0, ms = 0;
      words >> period >> ms;
      screen.drain();
      const Lateness l = latenessOf(screen.frames(ms + 1, ms), period);
      std::cout << "pacing " << l.frames << ' ' << l.late << ' ' << l.worst << ' ' << l.worstAt << std::endl;
    } else if (command == "memory") {
      std::cout << "memory " << statusKb(child, "status", "VmRSS:") << ' ' << statusKb(child, "status", "VmHWM:") << ' '
                << statusKb(child, "smaps_rollup", "Pss:") << std::endl;
    } else if (command == "pid") {
      std::cout << "pid " << child << std::endl;
    } else if (command == "cpu") {
      double ms = 0;
      words >> ms;
      const double before = cpuSeconds(child);
      screen.frames(ms + 1, ms);
      std::cout << "cpu " << 100 * (cpuSeconds(child) - before) / (ms / 1000) << std::endl;
    } else if (command == "quit") {
      int status = -1;
      if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
      }
      child = -1;
      std::cout << "quit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << std::endl;
    } else if (!command.empty()) {
      std::cerr << "unknown command: " << line << '\n';
      return 2;
    }
  }
  if (child > 0) kill(child, SIGTERM);
  return 0;
}
