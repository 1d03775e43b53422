/*
 * Frees each handle through its own library's call, chosen by the pointer's type; for a cairo
 * surface that drops one reference.
 */
#include "desktop/Handles.hpp"

#include <SDL.h>
#include <cairo.h>

namespace ebook {

void HandleFree::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
void HandleFree::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
void HandleFree::operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
void HandleFree::operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }

}  // namespace ebook
