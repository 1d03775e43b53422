#pragma once

#include <cstdint>

// The calls from the WebAssembly side into the page's JavaScript (web/page/ebook.js, its `page`
// object). Numbers travel in a shared array of doubles to keep each call's argument list short.
namespace ebook::web {

// Drawing. `target` 0 is the page's canvas, 1 the picture of a replay's shot. `stageFit` is the
// stage's area on the canvas (left, top, width, height), its fit (scale, offset x, offset y) and 1 where
// a graphic drawn first paints every rect opaque (the stage's white is then not laid beneath): every
// transform given until the paint ends is in stage space, and the page lays the fit over it, so that a
// frame recorded at one canvas size is drawn the same at any other.
void pageBeginPaint(int target, int width, int height, const double* rects, int rectCount, const double* stageFit);
// What is drawn from here until the paint ends or this is called again is clipped to these rects, within
// the rects the paint began with and the stage.
void pageClipPaint(const double* rects, int rectCount);
void pageEndPaint();
// What is drawn between these goes on a layer of its own (left, top, width, height in canvas pixels),
// laid on the canvas at `alpha` at the end.
void pageBeginGroup(const double* area);
void pageEndGroup(double alpha);
void pageSetTransform(const double* matrixAlphaBrightness);
void pageShape(const double* shape, int count);
void pageText(const char* value, const char* font, const double* text);
// False while the picture is still loading (the page asks for a redraw once it has it) or cannot load.
bool pageImage(const char* source, const double* box);
// The page is to fetch and decode the picture, and say when it has it (ebook_picture).
void pageWantPicture(const char* source);

// Text layout: the logical box of the laid-out text (left, top, right, bottom), in layout space.
void pageMeasureText(const char* value, const char* font, const double* style, double* box);

// Sound: every call returns at once.
void pagePlay(std::uint64_t channel, const char* path);
void pageStop(std::uint64_t channel);
void pageStopAll();
void pagePreload(const char* path);

// A replay's shot: the PNG data URL of target 1, written into `out` (no more than `capacity` bytes);
// its length.
int pageShotUrl(char* out, int capacity);
int pageShotUrlLength();

}  // namespace ebook::web
