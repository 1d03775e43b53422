/*
 * Runs one piece of work on several threads at once, each with its own Pango context. The threads
 * live as long as the object and sleep between rounds; runEach() publishes the work and a new
 * round number under the mutex, does its own share, and sleeps until the count of running threads
 * is zero.
 */
#include "desktop/TextLayoutThreads.hpp"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/WorkThreads.hpp"

namespace ebook {

namespace {
// Each thread's heap arena and font map cost the process about half a megabyte on the busiest page;
// two contexts hold the sample book's two faces (regular and bold), one each.
constexpr std::size_t kMostContexts = 2;
}  // namespace

PangoContext* TextLayoutThreads::newContext() {
  PangoFontMap* fonts = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(fonts);
  // The context holds its own reference to the font map, which now lives as long as the context.
  g_object_unref(fonts);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

std::size_t TextLayoutThreads::contextsWorthHaving() { return std::clamp<std::size_t>(workThreadCount(), 1, kMostContexts); }

TextLayoutThreads::TextLayoutThreads(std::size_t contexts) : contexts_(std::max<std::size_t>(1, contexts)) {
  contexts_[0] = newContext();
  // The vector has its full size before any thread starts and is not resized, so each thread can
  // fill its own slot; null means not made yet.
  for (std::size_t i = 1; i < contexts_.size(); ++i) threads_.emplace_back([this, i] { serve(i); });
}

PangoContext* TextLayoutThreads::context(std::size_t i) {
  if (i == 0) return contexts_[0];
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return contexts_[i] != nullptr; });
  return contexts_[i];
}

TextLayoutThreads::~TextLayoutThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
  // No slot is null after the joins, since a thread stores its context before it looks at
  // `stopping_`.
  for (PangoContext* c : contexts_) g_object_unref(c);
}

void TextLayoutThreads::runEach(const std::function<void(std::size_t)>& work) {
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return std::find(contexts_.begin(), contexts_.end(), nullptr) == contexts_.end(); });
    work_ = &work;
    running_ = threads_.size();
    ++round_;
  }
  wake_.notify_all();
  work(0);
  std::unique_lock lock(mutex_);
  // The threads use the caller's function through a pointer, so returning earlier could leave them
  // with a dead one.
  done_.wait(lock, [this] { return running_ == 0; });
  work_ = nullptr;
}

void TextLayoutThreads::serve(std::size_t i) {
  PangoContext* own = newContext();
  std::uint64_t served = 0;
  std::unique_lock lock(mutex_);
  contexts_[i] = own;
  done_.notify_all();
  for (;;) {
    // Comparing rounds catches one begun before this thread first waited, and keeps it from
    // serving the same round twice.
    wake_.wait(lock, [&] { return stopping_ || round_ != served; });
    if (stopping_) return;
    served = round_;
    const std::function<void(std::size_t)>& work = *work_;
    // Released during the work, or the threads would run one after another.
    lock.unlock();
    work(i);
    lock.lock();
    if (--running_ == 0) done_.notify_all();
  }
}

}  // namespace ebook
