#pragma once

#include <cairo.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/BandTarget.hpp"

struct SDL_Window;
struct SDL_SysWMmsg;

namespace ebook {

// Draws an X11 window's changed pixels in bands of rows into a pair of small buffers and hands each
// band to the X server as soon as it is drawn, which keeps the window's pixels: no copy of the whole
// window lives in the process. The buffers are X shared memory where the server can map it, so the
// server copies one band while the next is drawn; else the bands go over the connection.
class XWindowBands final : public BandTarget {
 public:
  // Rows drawn and sent at a time: two bands of 1920 pixels' rows are 1 MB. Fewer rows cost more in
  // drawing the items that cross bands than the copy they let the X server overlap with drawing saves.
  static constexpr int kRows = 64;

  // The bands of `window`, or nullptr when it is not an X11 window whose pixels are cairo's RGB24.
  static std::unique_ptr<XWindowBands> open(SDL_Window* window);
  ~XWindowBands() override;
  XWindowBands(const XWindowBands&) = delete;
  XWindowBands& operator=(const XWindowBands&) = delete;

  // Takes the window's size for the frame to come and fits the buffers to it; false when they cannot
  // be made.
  bool beginFrame();
  int width() const override { return width_; }
  int height() const override { return height_; }
  int bandRows() const override { return kRows; }
  cairo_surface_t* beginBand(int top) override;
  void endBand(const std::vector<cairo_rectangle_int_t>& drawn) override;
  // Waits until the server has taken every band sent: their buffers may be drawn into again, and
  // no event of theirs is left for SDL's event loop.
  void finish();
  // The window's pixels the X server lost, when `message` (an X event SDL passes on) says so.
  std::optional<cairo_rectangle_int_t> exposed(const SDL_SysWMmsg& message) const;

 private:
  struct Connection;
  struct Buffer;
  XWindowBands(SDL_Window* window, std::unique_ptr<Connection> x);
  bool fit(int width);
  void wait(Buffer& b);

  SDL_Window* window_;
  std::unique_ptr<Connection> x_;
  std::array<std::unique_ptr<Buffer>, 2> buffers_;
  int width_ = 0, height_ = 0;
  int bufferWidth_ = 0;
  int top_ = 0;
  std::size_t current_ = 0;
};

}  // namespace ebook
