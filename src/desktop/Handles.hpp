#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
typedef struct _cairo_surface cairo_surface_t;

namespace ebook {

// Owning handles for the SDL and cairo objects the desktop keeps: each is freed once, by its owner's
// destruction or by a reset, never by hand.
struct HandleFree {
  void operator()(SDL_Window* w) const;
  void operator()(SDL_Surface* s) const;
  void operator()(SDL_Cursor* c) const;
  void operator()(cairo_surface_t* s) const;
};

using WindowHandle = std::unique_ptr<SDL_Window, HandleFree>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, HandleFree>;
using CursorHandle = std::unique_ptr<SDL_Cursor, HandleFree>;
using CairoSurfaceHandle = std::unique_ptr<cairo_surface_t, HandleFree>;

}  // namespace ebook
