#include "app/tools/preview/Preview.hpp"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/tools/preview/BookWatch.hpp"
#include "content/Registry.hpp"
#include "desktop/DesktopWindow.hpp"
#include "desktop/Screenshot.hpp"
#include "desktop/SdlMixer.hpp"
#include "desktop/TextPainter.hpp"
#include "platform/BookLoader.hpp"
#include "platform/ScriptedSession.hpp"
#include "platform/ShapeNode.hpp"
#include "platform/TextField.hpp"

namespace ebook::preview {
namespace {

constexpr double kErrorMargin = 24;
constexpr double kErrorTextSize = 20;
constexpr std::size_t kErrorLinesShown = 12;
constexpr Color kErrorBand{0.08, 0.08, 0.1, 1};
constexpr Color kErrorInk{1, 0.93, 0.8, 1};  // 15:1 on the band

// Media and pictures are read by the mixer and the renderer, which keep what they read: a save of one
// of them needs both made afresh. A save of the book's YAML needs neither.
bool touchesMedia(const std::set<std::string>& changes) {
  for (const auto& path : changes)
    if (!path.ends_with(".yaml") && !path.ends_with(".yml")) return true;
  return false;
}

std::string windowTitle(const Book& book) { return book.info.title + " (preview)"; }

std::string firstLines(const std::string& text, std::size_t count) {
  std::istringstream in(text);
  std::string out, line;
  std::size_t n = 0, total = 0;
  while (std::getline(in, line)) {
    if (n < count) out += (n++ ? "\n" : "") + line;
    ++total;
  }
  if (total > count) out += "\n(" + std::to_string(total - count) + " more)";
  return out;
}

}  // namespace

struct Preview::Shown {
  std::unique_ptr<Book> book;
  std::unique_ptr<ScriptedSession> session;
  std::shared_ptr<Node> errors;  // over the book while the last save is broken
  Content content = Content::Book;
};

Preview::Preview(std::string bookDir, Place start) : dir_(std::move(bookDir)), start_(start), registry_(makeRegistry()) {}

Preview::~Preview() {
  watch_.reset();  // its thread posts to SDL, which ends below
  window_.reset();
  shown_.reset();
  sound_.reset();
  mixer_.reset();
  SDL_Quit();
}

std::unique_ptr<Preview::Shown> Preview::loadAndWalk(Place place, std::string& errors) {
  std::ostringstream err;
  auto book = loadBookOrReport(dir_, registry_, err);
  if (!book) {
    errors = err.str();
    return nullptr;
  }
  auto shown = std::make_unique<Shown>();
  shown->book = std::make_unique<Book>(std::move(*book));
  shown->session = std::make_unique<ScriptedSession>(*shown->book, registry_, *sound_);
  // Texts are measured as the renderer lays them out, so the walk's clicks land where a pupil's would;
  // once the window is up, by its own painter, whose layouts the new book mostly reuses.
  if (window_) {
    Stage& stage = shown->session->stage();
    stage.setTextMeasurer([text = window_->textPainter()](const TextSpec& spec) { return text->measure(spec); });
  } else {
    installTextMeasurer(shown->session->stage());
  }
  shown->session->start();
  if (const std::string why = walkTo(*shown->session, *sound_, place); !why.empty())
    std::cerr << "ebook-preview: cannot go to " << place.str() << ": " << why << '\n';
  // The preview sits beside the editor: windowed until F11.
  shown->session->stage().desktop().fullScreen = false;
  return shown;
}

// An empty stage of the default size, for the errors of a book that could not be read at the start.
std::unique_ptr<Preview::Shown> Preview::nothingYet() {
  auto shown = std::make_unique<Shown>();
  shown->book = std::make_unique<Book>();
  shown->book->dir = dir_;
  shown->book->info.title = std::filesystem::path(dir_).filename().string();
  shown->session = std::make_unique<ScriptedSession>(*shown->book, registry_, *sound_);
  shown->content = Content::NothingYet;
  return shown;
}

// The errors in an opaque band across the top, as tall as they need; the last good book stays in
// view below it.
void Preview::showErrors(const std::string& errors) {
  std::cerr << errors;
  Stage& stage = shown_->session->stage();
  if (shown_->errors) shown_->errors->removeFromParent();
  const double width = stage.info().width, height = stage.info().height;
  TextSpec text;
  const char* heading = shown_->content == Content::Book ? "The last save broke the book; below is the last good one."
                                                         : "The book cannot be read; it shows at the first good save.";
  text.value = heading + std::string("\n\n") + firstLines(errors, kErrorLinesShown);
  text.origin = {kErrorMargin, kErrorMargin};
  text.style.font = "DejaVu Sans Mono";
  text.style.size = kErrorTextSize;
  text.style.color = kErrorInk;
  text.style.wrapWidth = width - 2 * kErrorMargin;
  auto lines = std::make_shared<TextField>(stage, text);
  const double bottom = std::min(height, lines->ownBounds().bottom + kErrorMargin);
  auto band = std::make_shared<ShapeNode>(stage, ShapeSpec{ShapeSpec::Kind::Rect, {{0, 0}, {width, bottom}}, 0,
                                                           Paint{kErrorBand, std::nullopt, 0}});
  band->addChild(lines);
  shown_->errors = band;
  stage.top().addChild(band);
}

void Preview::reload() {
  const auto started = std::chrono::steady_clock::now();
  const auto changes = watch_->takeChanges();
  Stage& before = shown_->session->stage();
  const Place place = shown_->content == Content::Book ? placeOf(before) : start_;
  std::string errors;
  sound_->stopAll();
  if (touchesMedia(changes)) {
    // The old book plays through the mixer until it is replaced; it goes quiet meanwhile.
    auto fresh = SdlMixer::open(dir_);
    sound_->setOutput(*fresh);
    std::swap(mixer_, fresh);
  }
  auto next = loadAndWalk(place, errors);
  if (!next) {
    showErrors(errors);
    return;
  }
  Stage& after = next->session->stage();
  after.desktop().fullScreen = before.desktop().fullScreen;  // F11 holds across saves
  const bool resized = after.info().width != before.info().width || after.info().height != before.info().height;
  window_->show(after);
  if (resized && !after.desktop().fullScreen) window_->showWindowed();
  if (shown_->content == Content::NothingYet) window_->setTitle(windowTitle(*next->book));
  shown_ = std::move(next);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::cerr << "ebook-preview: read again at " << place.str() << " (" << long(ms) << " ms)\n";
}

void Preview::onEvent(const SDL_Event& e) {
  if (e.type == reloadEvent_) reload();
}

int Preview::run() {
  if (std::error_code ec; !std::filesystem::is_directory(dir_, ec)) {
    std::cerr << "ebook-preview: " << dir_ << " is not a folder\n";
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "ebook-preview: cannot open the display: " << SDL_GetError() << '\n';
    return 1;
  }
  reloadEvent_ = SDL_RegisterEvents(1);
  mixer_ = SdlMixer::open(dir_);
  sound_ = std::make_unique<GatedSound>(*mixer_);
  std::string errors;
  shown_ = loadAndWalk(start_, errors);
  if (!shown_) shown_ = nothingYet();
  window_ = DesktopWindow::open(shown_->session->stage(), windowTitle(*shown_->book));
  if (!window_) {
    std::cerr << "ebook-preview: cannot open the window: " << SDL_GetError() << '\n';
    return 1;
  }
  window_->showWindowed();
  window_->setEventHook([this](const SDL_Event& e) { onEvent(e); });
  const std::uint32_t type = reloadEvent_;
  watch_ = std::make_unique<BookWatch>(dir_, [type] {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  });
  if (!watch_->ok()) std::cerr << "ebook-preview: cannot watch " << dir_ << " for changes; showing it as it is\n";
  if (shown_->content == Content::NothingYet) showErrors(errors);
  window_->run();
  return 0;
}

}  // namespace ebook::preview
