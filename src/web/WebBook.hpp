#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"
#include "platform/FramesAhead.hpp"
#include "platform/ScriptedSession.hpp"
#include "platform/Stage.hpp"
#include "web/CanvasRenderer.hpp"
#include "web/CanvasText.hpp"
#include "web/PictureSizes.hpp"
#include "web/WebAudioSound.hpp"

namespace ebook {

enum class PointerPhase { Move = 0, Down = 1, Up = 2, Leave = 3 };
enum class AheadWork { Done = 0, More = 1 };

// What the page does after a call: the canvas's cursor, full screen, whether the book has ended,
// whether the pupil is typing into a field (the page then keeps its own text box focused, which
// brings up a tablet's keyboard).
struct PageRequests {
  bool handCursor = false;
  bool fullScreen = false;
  bool quit = false;
  bool typing = false;
};

// The book running in the page: the stage driven by the page's animation frames and input, drawn on
// its canvas, heard through Web Audio.
class WebBook {
 public:
  WebBook(const Book& book, const ClipRegistry& registry, const PictureSizes& pictures);

  // Advances the clock to `nowMs` (the page's clock) and draws what changed on a width x height canvas;
  // the time until something is next due, or < 0 when nothing is.
  double frame(double nowMs, int width, int height);
  void pointer(double nowMs, Point canvasPixel, PointerPhase phase);
  void key(double nowMs, Key key);
  void escape();
  void text(double nowMs, const std::string& utf8);
  void soundEnded(ChannelId channel) { sound_.ended(channel); }
  // Lays out the texts that the frames the pupil may go to next would bring (next, back, the section
  // tabs), so that going there measures none; nothing when those frames are the ones last laid out.
  // Works until the page's clock reaches `stopAtMs` (at least one text each call) and says whether
  // texts are left, so that the idle page never holds up a frame.
  AheadWork layOutAhead(double stopAtMs);
  // How many texts ahead of what is shown are still to be laid out.
  std::size_t textsAhead();
  // The page's fonts changed: texts are measured and drawn afresh.
  void invalidate() {
    texts_.forget();
    laidOutAhead_.clear();
    ahead_.clear();
    renderer_.invalidate();
  }
  PageRequests requests();
  // The answer of a replay query (`state`, `has`, `find`) about the running book, or nothing for any
  // other command or an unknown path.
  std::optional<std::string> query(const std::string& line);
  // Where a node's centre is on the canvas, in canvas pixels; nothing for an unknown path.
  std::optional<Point> canvasPointOf(const std::string& path);

 private:
  void catchUp(double nowMs);
  // Takes the texts ahead afresh when what is shown has changed since they were taken.
  void followShown();

  WebAudioSound sound_;
  ScriptedSession session_;  // the stage, and the paths of its nodes for queries
  Stage& stage_;
  CanvasText texts_;
  CanvasRenderer renderer_;
  double lastMs_ = -1;
  FramesAhead::Signature laidOutAhead_;  // what ahead_ was taken from
  std::vector<FramesAhead::Graphic> ahead_;  // the texts ahead not yet laid out, last first
};

}  // namespace ebook
