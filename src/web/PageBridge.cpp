/*
 * Passes drawing, text, picture and sound calls from C++ to the page's JavaScript: each function
 * in ebook::web forwards to an EM_JS function, whose body is JavaScript and calls Module.page.
 * Pointers arrive there as byte addresses. An array of doubles goes on as its address shifted
 * right by 3, the index of its first element in a view of 8-byte numbers, so address 4096 becomes
 * index 512; the array must therefore be aligned to 8 bytes.
 */
#include "web/PageBridge.hpp"

#include <emscripten.h>

// Each body hands over to the page object the JavaScript shell gave the module; the page owns the
// canvas, the fonts, the pictures and the audio context.
EM_JS(void, js_begin_paint, (int target, int w, int h, const double* rects, int n, const double* stage),
      { Module.page.beginPaint(target, w, h, rects >> 3, n, stage >> 3); });
EM_JS(void, js_clip_paint, (const double* rects, int n), { Module.page.clipPaint(rects >> 3, n); });
EM_JS(void, js_end_paint, (), { Module.page.endPaint(); });
EM_JS(void, js_begin_group, (const double* area), { Module.page.beginGroup(area >> 3); });
EM_JS(void, js_end_group, (double alpha), { Module.page.endGroup(alpha); });
EM_JS(void, js_set_transform, (const double* m), { Module.page.setTransform(m >> 3); });
EM_JS(void, js_shape, (const double* s, int n), { Module.page.shape(s >> 3, n); });
// UTF8ToString makes a JavaScript string of the bytes up to the first zero, so the caller's
// buffers need not outlive the call, and a text with a zero byte inside is cut there.
EM_JS(void, js_text, (const char* value, const char* font, const double* t),
      { Module.page.text(UTF8ToString(value), UTF8ToString(font), t >> 3); });
EM_JS(int, js_image, (const char* source, const double* box), { return Module.page.image(UTF8ToString(source), box >> 3); });
EM_JS(void, js_want_picture, (const char* source), { Module.page.wantPicture(UTF8ToString(source)); });
// The box crosses as an index too, which lets the page write its results straight into the
// caller's array.
EM_JS(void, js_measure_text, (const char* value, const char* font, const double* style, double* box),
      { Module.page.measureText(UTF8ToString(value), UTF8ToString(font), style >> 3, box >> 3); });
EM_JS(void, js_play, (double channel, const char* path), { Module.page.play(channel, UTF8ToString(path)); });
EM_JS(void, js_stop, (double channel), { Module.page.stop(channel); });
EM_JS(void, js_stop_all, (), { Module.page.stopAll(); });
EM_JS(void, js_preload, (const char* path), { Module.page.preload(UTF8ToString(path)); });
EM_JS(int, js_shot_url_length, (), { return lengthBytesUTF8(Module.page.shotUrl()); });
// stringToUTF8 writes at most capacity bytes, the closing zero among them, while the length
// returned is that of the whole URL without the zero. A URL of 100 bytes thus needs a capacity of
// 101; a result not below the capacity means it was cut.
EM_JS(int, js_shot_url, (char* out, int capacity), {
  const url = Module.page.shotUrl();
  stringToUTF8(url, out, capacity);
  return lengthBytesUTF8(url);
});

namespace ebook::web {

void pageBeginPaint(int target, int width, int height, const double* rects, int rectCount, const double* stage) {
  js_begin_paint(target, width, height, rects, rectCount, stage);
}
void pageClipPaint(const double* rects, int rectCount) { js_clip_paint(rects, rectCount); }
void pageEndPaint() { js_end_paint(); }
void pageBeginGroup(const double* area) { js_begin_group(area); }
void pageEndGroup(double alpha) { js_end_group(alpha); }
void pageSetTransform(const double* matrixAlphaBrightness) { js_set_transform(matrixAlphaBrightness); }
void pageShape(const double* shape, int count) { js_shape(shape, count); }
void pageText(const char* value, const char* font, const double* text) { js_text(value, font, text); }
// The page's answer crosses as an int: a JavaScript true arrives as 1, false or undefined as 0.
bool pageImage(const char* source, const double* box) { return js_image(source, box) != 0; }
void pageWantPicture(const char* source) { js_want_picture(source); }
void pageMeasureText(const char* value, const char* font, const double* style, double* box) {
  js_measure_text(value, font, style, box);
}
// Channel numbers stay far below 2^53, so a double carries them whole.
void pagePlay(std::uint64_t channel, const char* path) { js_play(double(channel), path); }
void pageStop(std::uint64_t channel) { js_stop(double(channel)); }
void pageStopAll() { js_stop_all(); }
void pagePreload(const char* path) { js_preload(path); }
int pageShotUrl(char* out, int capacity) { return js_shot_url(out, capacity); }
int pageShotUrlLength() { return js_shot_url_length(); }

}  // namespace ebook::web
