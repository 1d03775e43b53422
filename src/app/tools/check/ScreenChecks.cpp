/*
 * Has ScreenWalk show the running book screen by screen, and on each one judges the layout and the
 * contrast of the texts whose letters show. Both checks gather into one WorstProblems for the
 * whole walk, and its findings join the list only after the last screen.
 */
#include "app/tools/check/ScreenChecks.hpp"

#include <algorithm>

#include "app/tools/check/ContrastCheck.hpp"
#include "app/tools/check/LayoutCheck.hpp"
#include "app/tools/check/ScreenWalk.hpp"
#include "desktop/CairoRenderer.hpp"

namespace ebook::check {

void checkScreens(const Book& book, const ClipRegistry& registry, Problems& problems) {
  WorstProblems worst;
  LayoutCheck layout(worst);
  ContrastCheck contrast(worst);
  ScreenWalk walk(book, registry);
  walk.run([&](Stage& stage, CairoRenderer& renderer, const std::string& where) {
    const ScreenTexts screen(stage, *renderer.textPainter());
    const ScreenDrawing drawing(stage, renderer, screen);
    const Rect onStage = Rect::ofSize(0, 0, stage.info().width, stage.info().height);
    for (std::size_t i = 0; i < screen.texts().size(); ++i) {
      const ScreenTexts::Text& text = screen.texts()[i];
      // The same index names the text in both objects, as the drawing was made from this very
      // list.
      const auto letters = drawing.lettersOf(i);
      if (text.decoration || letters.empty()) continue;  // a shadow, or a text a page hides
      layout.check(screen, text, onStage, where);
      contrast.check(text, letters, where);
    }
  });
  worst.appendTo(problems);
  // unique drops only equal neighbours, so the sort must come first.
  std::sort(problems.begin(), problems.end());
  problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
}

}  // namespace ebook::check
