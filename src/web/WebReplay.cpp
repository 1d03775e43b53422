/*
 * Plays a script against a new session and returns its printed text, error text and exit code
 * together. Each shot draws the stage whole on the canvas and prints the resulting URL on one
 * line.
 */
#include "web/WebReplay.hpp"

#include <sstream>

#include "platform/ScriptedSession.hpp"
#include "web/CanvasRenderer.hpp"
#include "web/CanvasText.hpp"
#include "web/PageBridge.hpp"

namespace ebook {

ReplayResult runReplay(const Book& book, const ClipRegistry& registry, const PictureSizes& pictures, const std::string& script) {
  ScriptedSession session(book, registry);
  CanvasText texts;
  texts.install(session.stage());
  std::ostringstream out, err;
  session.setShooter([&out, &pictures, &texts](Stage& stage, const std::string&) {
    CanvasRenderer shot(stage, CanvasTarget::Shot, pictures, texts);
    shot.render(int(stage.info().width), int(stage.info().height));
    // The buffer has one byte more than the reported length and is then cut to the count the
    // second call returns; an empty URL makes the shot return false.
    std::string url(std::size_t(web::pageShotUrlLength()) + 1, '\0');
    url.resize(std::size_t(web::pageShotUrl(url.data(), int(url.size()))));
    out << url << "\n";
    return !url.empty();
  });
  session.start();
  std::istringstream in(script);
  ReplayResult result;
  result.code = session.runScript(in, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace ebook
