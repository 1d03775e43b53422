#pragma once

namespace ebook {

class ClipLibrary;
class TextPainter;

// Hands the pages of freed heap memory back to the system. The C library keeps them for later
// allocations, so a process that peaked once (loading the book on many threads, a busy screen) would
// stay that big.
void returnFreeMemory();

// On a settled screen: lets go of the book's classes that no clip holds, but for the last found (the
// pages the pupil may go to next, just drawn ahead, among them), and of the glyph images the texts'
// masks were made from, then returns the freed memory.
void returnUnusedMemory(const ClipLibrary& library, TextPainter& texts);

}  // namespace ebook
