// How long after a save the preview shows it: the preview on the sample book at unit 2 page 5, a
// text's colour edited in the YAML (written to a temporary file and renamed, as editors save), and
// the preview's window read back from the X server until the new colour is on screen. Then a broken
// save (its errors must cover the page) and the good save after it (the page must come back); last, a
// preview started on a broken book must show the errors, and the page at the save that mends it.
// Usage: bench_preview_reload PREVIEW BOOK_COPY   (DISPLAY set; the book copy is edited)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFile = "clips/unit2_lessons.yaml";
constexpr const char* kText = "value: \"Try it!\", size: 26, bold: true, color: \"";
constexpr unsigned kColours[] = {0x1b46b5, 0xb5461b};  // the edit, and back
constexpr int kRounds = 8;
constexpr std::size_t kTextPixels = 60;  // pixels of a colour that show its text is drawn in it
constexpr double kGiveUpMs = 10'000;
// The errors' band covers most of the window's top tenth (its text the rest); the page has none of it.
constexpr double kBandShown = 0.6, kBandGone = 0.05;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void saveLikeAnEditor(const fs::path& p, const std::string& text) {
  const fs::path temp = p.parent_path() / (".edit-" + p.filename().string());
  std::ofstream(temp, std::ios::binary | std::ios::trunc) << text;
  fs::rename(temp, p);
}

std::string withColour(std::string yaml, unsigned colour) {
  const auto at = yaml.find(kText);
  if (at == std::string::npos) return yaml;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06x", colour);
  yaml.replace(at + std::string(kText).size() + 1, 6, hex);  // after the "#"
  return yaml;
}

Window findWindow(Display* d, Window w) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = std::string(name).find("(preview)") != std::string::npos;
    XFree(name);
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = findWindow(d, children[i]);
    if (children) XFree(children);
  }
  return found;
}

constexpr unsigned kErrorBand = 0x14141a;  // the band the preview shows errors in, across the top

struct Shot {
  std::size_t near[2] = {0, 0};  // pixels near each of kColours
  double band = 0;                // the share of the window's top tenth in the errors' band colour
};

bool near(int r, int g, int b, unsigned c) {
  return std::abs(r - int(c >> 16)) + std::abs(g - int((c >> 8) & 0xff)) + std::abs(b - int(c & 0xff)) < 24;
}

std::optional<Shot> shoot(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return std::nullopt;
  XImage* img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return std::nullopt;
  Shot s;
  std::size_t inBand = 0;
  const int top = a.height / 10;
  // Read straight from the image where it is the usual 32-bit layout, so the polling stays quick.
  const bool direct = img->bits_per_pixel == 32 && img->byte_order == LSBFirst;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      std::uint32_t direct32 = 0;
      if (direct) std::memcpy(&direct32, img->data + std::ptrdiff_t(y) * img->bytes_per_line + std::ptrdiff_t(x) * 4, 4);
      const unsigned long p = direct ? direct32 : XGetPixel(img, x, y);
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      if (y < top && near(r, g, b, kErrorBand)) ++inBand;
      for (int k = 0; k < 2; ++k)
        if (near(r, g, b, kColours[k])) ++s.near[k];
    }
  s.band = double(inBand) / (double(a.width) * std::max(top, 1));
  XDestroyImage(img);
  return s;
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Polls the window until `done` holds; the time it took, or a negative number when it never did.
template <class Done>
double waitFor(Display* d, Window w, Clock::time_point from, Done done) {
  while (msSince(from) < kGiveUpMs) {
    if (auto s = shoot(d, w); s && done(*s)) return msSince(from);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

pid_t startPreview(const char* preview, const fs::path& book) {
  std::string bookArg = book.string();
  std::vector<char*> args{const_cast<char*>(preview), bookArg.data(), const_cast<char*>("--at"), const_cast<char*>("2/5"), nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, preview, nullptr, nullptr, args.data(), environ) == 0 ? pid : 0;
}

void stopPreview(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

Window waitForWindow(Display* d) {
  Window w = 0;
  for (auto t = Clock::now(); !w && msSince(t) < kGiveUpMs; std::this_thread::sleep_for(std::chrono::milliseconds(20)))
    w = findWindow(d, DefaultRootWindow(d));
  return w;
}

// The colour edit, timed kRounds times; the sorted times, or nothing when a save never showed.
std::optional<std::vector<double>> timeColourEdits(Display* d, Window w, const fs::path& file, const std::string& original) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    const int k = round % 2 == 0 ? 0 : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Other texts of the page share the colours; the edited one shows as pixels gained by its new colour.
    const Shot before = *shoot(d, w);
    const auto saved = Clock::now();
    saveLikeAnEditor(file, withColour(original, kColours[k]));
    const double ms = waitFor(d, w, saved, [&](const Shot& s) { return s.near[k] >= before.near[k] + kTextPixels; });
    if (ms < 0) {
      std::fprintf(stderr, "save %d never reached the window\n", round + 1);
      return std::nullopt;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  return times;
}

std::string brokenCopy(const std::string& original) {
  std::string broken = withColour(original, kColours[0]);
  broken.replace(broken.find(kText) + std::string(kText).size() - 1, 1, "");  // an unquoted colour
  return broken;
}

// A broken save over the page, then the good save after it: both must reach the window.
bool breakAndMend(Display* d, Window w, const fs::path& file, const std::string& original) {
  const Shot before = *shoot(d, w);
  auto saved = Clock::now();
  saveLikeAnEditor(file, brokenCopy(original));
  const double shown = waitFor(d, w, saved, [](const Shot& s) { return s.band > kBandShown; });
  saved = Clock::now();
  saveLikeAnEditor(file, withColour(original, kColours[0]));
  const double back = waitFor(d, w, saved, [&](const Shot& s) {
    return s.near[0] >= before.near[0] + kTextPixels && s.band < kBandGone;
  });
  std::printf("broken save to its errors on screen: %.0f ms; next good save to the page: %.0f ms\n", shown, back);
  if (shown < 0 || back < 0) std::fprintf(stderr, "the broken save's errors or the recovery never reached the window\n");
  return shown >= 0 && back >= 0;
}

// The preview started on a broken book shows its errors, and the page once a save mends the book.
bool startBroken(Display* d, const char* preview, const fs::path& book, const std::string& original) {
  const fs::path file = book / kFile;
  saveLikeAnEditor(file, brokenCopy(original));
  const pid_t pid = startPreview(preview, book);
  const Window w = pid ? waitForWindow(d) : 0;
  const bool errors = w && waitFor(d, w, Clock::now(), [](const Shot& s) { return s.band > kBandShown && s.near[0] < kTextPixels; }) >= 0;
  const auto saved = Clock::now();
  saveLikeAnEditor(file, withColour(original, kColours[0]));
  const double page = errors ? waitFor(d, w, saved, [](const Shot& s) { return s.band < kBandGone && s.near[0] >= kTextPixels; }) : -1;
  if (pid) stopPreview(pid);
  std::printf("started on a broken book: errors %s; the mending save to unit 2 page 5: %.0f ms\n", errors ? "shown" : "NOT shown", page);
  if (!errors || page < 0) std::fprintf(stderr, "the preview of a broken book never showed its errors and then the page\n");
  return errors && page >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_preview_reload PREVIEW BOOK_COPY\n");
    return 2;
  }
  const fs::path book = argv[2], file = book / kFile;
  const std::string original = readAll(file);
  if (original.find(kText) == std::string::npos) {
    std::fprintf(stderr, "%s no longer holds the text this measures\n", file.c_str());
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  saveLikeAnEditor(file, withColour(original, kColours[1]));
  const pid_t pid = startPreview(argv[1], book);
  const Window w = pid ? waitForWindow(d) : 0;
  bool ok = w && waitFor(d, w, Clock::now(), [](const Shot& s) { return s.near[1] >= kTextPixels; }) >= 0;
  if (!ok) std::fprintf(stderr, "the preview never showed unit 2 page 5\n");
  if (ok) {
    const auto times = timeColourEdits(d, w, file, original);
    if (times)
      std::printf("save to new colour on screen: median %.0f ms, worst %.0f ms over %d saves (goal: 300 ms)\n",
                  (*times)[times->size() / 2], times->back(), kRounds);
    ok = times && breakAndMend(d, w, file, original);
  }
  if (pid) stopPreview(pid);
  ok = ok && startBroken(d, argv[1], book, original);
  saveLikeAnEditor(file, original);
  XCloseDisplay(d);
  return ok ? 0 : 1;
}
