/*
 * Runs the book on the page's clock: frame and the timed input calls first bring the stage up to
 * the given time, then draw or pass the input on. Pointer positions go from canvas to stage
 * through the renderer's fit, and canvasPointOf goes the other way. layOutAhead works off a list
 * of texts that followShown refills when what is shown changes.
 */
#include "web/WebBook.hpp"

#include <emscripten.h>

#include <algorithm>
#include <sstream>

#include "platform/TextField.hpp"
#include "web/CanvasText.hpp"

namespace ebook {

namespace {
// A longer stall (a tab in the background, a sleeping laptop) is not caught up frame by frame.
constexpr double kMaxStepMs = 250;
constexpr Point kAway{-1e6, -1e6};  // a stage point over nothing
}  // namespace

// Members are built in the order the class declares them, so sound_ exists before the session that
// takes it, and the session before stage_ refers into it.
WebBook::WebBook(const Book& book, const ClipRegistry& registry, const PictureSizes& pictures)
    : session_(book, registry, sound_), stage_(session_.stage()), renderer_(stage_, CanvasTarget::Page, pictures, texts_) {
  texts_.install(stage_);
  session_.start();
}

void WebBook::catchUp(double nowMs) {
  // The first call only sets the clock, as lastMs_ starts at -1. From 1000 to 6000 ms the stage
  // advances 250 and the other 4750 are dropped, since lastMs_ still becomes 6000.
  if (lastMs_ >= 0 && nowMs > lastMs_) stage_.advance(std::min(nowMs - lastMs_, kMaxStepMs));
  lastMs_ = std::max(lastMs_, nowMs);
}

double WebBook::frame(double nowMs, int width, int height) {
  catchUp(nowMs);
  renderer_.render(width, height);
  return stage_.nextDueIn();
}

void WebBook::pointer(double nowMs, Point canvasPixel, PointerPhase phase) {
  catchUp(nowMs);
  if (phase == PointerPhase::Leave) {
    if (!stage_.dragged()) stage_.pointerMove(kAway);
    return;
  }
  const Point p = renderer_.fit().toStage(canvasPixel);
  if (!(p == stage_.pointerPos())) stage_.pointerMove(p);
  if (phase == PointerPhase::Down) stage_.pointerDown(p);
  if (phase == PointerPhase::Up) stage_.pointerUp(p);
}

void WebBook::key(double nowMs, Key key) {
  catchUp(nowMs);
  stage_.keyDown(key);
}

void WebBook::escape() { stage_.desktop().fullScreen = false; }

void WebBook::text(double nowMs, const std::string& utf8) {
  catchUp(nowMs);
  stage_.textInput(utf8);
}

PageRequests WebBook::requests() {
  const TextField* field = stage_.focus();
  return {stage_.handCursorWanted(), stage_.desktop().fullScreen, stage_.desktop().quit, field && field->isInput()};
}

void WebBook::followShown() {
  FramesAhead::Signature shown = FramesAhead::signature(stage_);
  // An unchanged signature leaves the partly used list as it is, so the next call carries on with
  // it.
  if (shown == laidOutAhead_) return;
  laidOutAhead_ = std::move(shown);
  ahead_ = FramesAhead::of(stage_, Matrix{});
  std::erase_if(ahead_, [](const FramesAhead::Graphic& g) { return !g.text; });
  // The likeliest frames come first and are taken from the back.
  std::reverse(ahead_.begin(), ahead_.end());
}

std::size_t WebBook::textsAhead() {
  followShown();
  return ahead_.size();
}

AheadWork WebBook::layOutAhead(double stopAtMs) {
  followShown();
  FramesAhead::Graphic taken;
  bool first = true;
  renderer_.drawAhead([&]() -> const FramesAhead::Graphic* {
    // The first text goes through whatever the time, so repeated calls get to the end of the list.
    // The renderer is given a pointer to taken, which is why it lives outside the lambda.
    if (ahead_.empty() || (!first && emscripten_get_now() >= stopAtMs)) return nullptr;
    first = false;
    taken = ahead_.back();
    ahead_.pop_back();
    texts_.layoutBox(*taken.text);
    return &taken;
  });
  return ahead_.empty() ? AheadWork::Done : AheadWork::More;
}

std::optional<std::string> WebBook::query(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  // Other commands are turned away before runLine, so they never act on the running book.
  if (command != "state" && command != "has" && command != "find") return std::nullopt;
  std::ostringstream out;
  try {
    session_.runLine(line, out);
  } catch (const ScriptError&) {
    return std::nullopt;
  }
  return out.str();
}

std::optional<Point> WebBook::canvasPointOf(const std::string& path) {
  const Node* node = session_.find(path);
  if (!node) return std::nullopt;
  return renderer_.fit().matrix().apply(session_.centreOf(*node));
}

}  // namespace ebook
