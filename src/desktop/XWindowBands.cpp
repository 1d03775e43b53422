#include "desktop/XWindowBands.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace ebook {

struct XWindowBands::Connection {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  bool shared = false;     // the server maps the buffers
  int completionType = 0;  // the event saying the server has copied a shared buffer

  ~Connection() {
    if (gc) XFreeGC(display, gc);
  }
};

// One band's pixels, as an XImage the cairo surface draws into.
struct XWindowBands::Buffer {
  Display* display = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};  // shmaddr null when the pixels are the process's own
  cairo_surface_t* surface = nullptr;
  bool sent = false;  // the server has not yet said it copied the last band sent from it

  ~Buffer() {
    if (surface) cairo_surface_destroy(surface);
    if (segment.shmaddr) {
      XShmDetach(display, &segment);
      XSync(display, False);
      shmdt(segment.shmaddr);
    }
    if (image) {
      if (!segment.shmaddr) std::free(image->data);
      image->data = nullptr;
      XDestroyImage(image);
    }
  }
};

namespace {

constexpr int kHostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// A segment the server has attached, checked on the connection's own request so that a server that
// cannot map it (over a network) answers here rather than through Xlib's fatal error handler.
bool attachShared(Display* display, XShmSegmentInfo& segment) {
  xcb_connection_t* xcb = XGetXCBConnection(display);
  segment.shmseg = xcb_generate_id(xcb);
  xcb_generic_error_t* error = xcb_request_check(xcb, xcb_shm_attach_checked(xcb, segment.shmseg, std::uint32_t(segment.shmid), 1));
  std::free(error);
  return error == nullptr;
}

bool cairoPixels(const XImage* image, int width) {
  return image && image->bits_per_pixel == 32 && image->byte_order == kHostOrder && image->red_mask == 0xFF0000 &&
         image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
         image->bytes_per_line == cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
}

}  // namespace

std::unique_ptr<XWindowBands> XWindowBands::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto x = std::make_unique<Connection>();
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x->display, x->window, &attributes) || attributes.depth != 24) return nullptr;
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  x->shared = XShmQueryExtension(x->display) == True;
  x->completionType = XShmGetEventBase(x->display) + ShmCompletion;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  std::unique_ptr<XWindowBands> bands(new XWindowBands(window, std::move(x)));
  if (!bands->beginFrame()) return nullptr;
  return bands;
}

XWindowBands::XWindowBands(SDL_Window* window, std::unique_ptr<Connection> x) : window_(window), x_(std::move(x)) {}

XWindowBands::~XWindowBands() {
  finish();
  for (auto& b : buffers_) b.reset();
}

bool XWindowBands::beginFrame() {
  SDL_GetWindowSize(window_, &width_, &height_);
  return fit(width_);
}

// Buffers as wide as the window; false when none can be made with cairo's pixels.
bool XWindowBands::fit(int width) {
  if (width == bufferWidth_ && buffers_[0]) return true;
  finish();
  for (auto& b : buffers_) b.reset();
  bufferWidth_ = 0;
  if (width <= 0) return false;
  Display* d = x_->display;
  for (auto& b : buffers_) {
    b = std::make_unique<Buffer>();
    b->display = d;
    const std::size_t bytes = std::size_t(cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width)) * std::size_t(kRows);
    if (x_->shared) {
      b->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      void* at = b->segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(b->segment.shmid, nullptr, 0);
      if (b->segment.shmid >= 0) shmctl(b->segment.shmid, IPC_RMID, nullptr);  // gone once both sides detach
      b->segment.shmaddr = at == reinterpret_cast<void*>(-1) ? nullptr : static_cast<char*>(at);
      b->segment.readOnly = True;
      if (b->segment.shmaddr && !attachShared(d, b->segment)) {
        shmdt(b->segment.shmaddr);
        b->segment.shmaddr = nullptr;
      }
      // A server that cannot map one segment maps none: the rest go over the connection.
      x_->shared = b->segment.shmaddr != nullptr;
      if (x_->shared)
        b->image = XShmCreateImage(d, x_->visual, unsigned(x_->depth), ZPixmap, b->segment.shmaddr, &b->segment, unsigned(width),
                                   unsigned(kRows));
    }
    if (!b->image && !b->segment.shmaddr) {
      void* own = std::malloc(bytes);
      b->image = own ? XCreateImage(d, x_->visual, unsigned(x_->depth), ZPixmap, 0, static_cast<char*>(own), unsigned(width),
                                    unsigned(kRows), 32, 0)
                     : nullptr;
      if (!b->image) std::free(own);
    }
    if (!cairoPixels(b->image, width)) {
      for (auto& each : buffers_) each.reset();
      return false;
    }
    b->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b->image->data), CAIRO_FORMAT_RGB24, width,
                                                     kRows, b->image->bytes_per_line);
  }
  bufferWidth_ = width;
  return true;
}

cairo_surface_t* XWindowBands::beginBand(int top) {
  current_ = (current_ + 1) % buffers_.size();
  Buffer& b = *buffers_[current_];
  wait(b);
  top_ = top;
  cairo_surface_set_device_offset(b.surface, 0, -top);
  return b.surface;
}

void XWindowBands::endBand(const std::vector<cairo_rectangle_int_t>& drawn) {
  Buffer& b = *buffers_[current_];
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const cairo_rectangle_int_t& r = drawn[i];
    const auto w = unsigned(r.width), h = unsigned(r.height);
    if (x_->shared) {
      // Only the band's last rectangle asks to be told when it is copied.
      XShmPutImage(x_->display, x_->window, x_->gc, b.image, r.x, r.y - top_, r.x, r.y, w, h, i + 1 == drawn.size() ? True : False);
    } else {
      XPutImage(x_->display, x_->window, x_->gc, b.image, r.x, r.y - top_, r.x, r.y, w, h);
    }
  }
  b.sent = x_->shared && !drawn.empty();
  XFlush(x_->display);  // the server copies this band while the next is drawn
}

std::optional<cairo_rectangle_int_t> XWindowBands::exposed(const SDL_SysWMmsg& message) const {
  if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& e = message.msg.x11.event;
  if (e.type != Expose || e.xexpose.window != x_->window) return std::nullopt;
  return cairo_rectangle_int_t{e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height};
}

void XWindowBands::finish() {
  for (auto& b : buffers_)
    if (b) wait(*b);
}

void XWindowBands::wait(Buffer& b) {
  if (!b.sent) return;
  struct Awaited {
    int type;
    ShmSeg segment;
  } awaited{x_->completionType, b.segment.shmseg};
  const auto isIt = [](Display*, XEvent* e, XPointer arg) -> Bool {
    const auto* a = reinterpret_cast<const Awaited*>(arg);
    return e->type == a->type && reinterpret_cast<const XShmCompletionEvent*>(e)->shmseg == a->segment ? True : False;
  };
  XEvent e;
  XIfEvent(x_->display, &e, isIt, reinterpret_cast<XPointer>(&awaited));
  b.sent = false;
}

}  // namespace ebook
