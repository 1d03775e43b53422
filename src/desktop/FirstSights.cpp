#include "desktop/FirstSights.hpp"

#include <atomic>
#include <functional>

#include "desktop/ShapePainter.hpp"
#include "desktop/ShownGraphics.hpp"
#include "desktop/TextPainter.hpp"

namespace ebook {

void FirstSights::prepare(const Node& top, const Matrix& toOutput, TextPainter& text, ShapePainter& shapes, double tolerance) {
  const ShownGraphics shown = ShownGraphics::of(top, toOutput);
  // Texts not met yet make a new screen; without any (an animation, a page drawn ahead) what is
  // missing is little, and made as the frame is drawn.
  if (text.laidOut(shown.texts)) return;
  const std::unique_ptr<ShapePainter::Missing> missing = shapes.missing(shown.shapes, tolerance);
  std::atomic<std::size_t> next{0};
  std::function<void()> alongside;
  if (missing->size() > 1) {
    alongside = [&] {
      for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < missing->size();) missing->make(i);
    };
  } else if (missing->size() == 1) {
    missing->make(0);  // one mask: not worth waking threads for
  }
  text.layOutFirstSights(shown.texts, alongside);
  shapes.takeIn(*missing);
}

}  // namespace ebook
