#pragma once

namespace ebook {

// A photo (PNG, JPEG) is decoded at its own size halved as often as the half still covers the size it
// is drawn at, but not below kSmallestPhotoSide pixels across: a rendition holds at most four times the
// pixels drawn, and a photo that grows or shrinks a little, or pops up from nothing, is not decoded again
// and again. The desktop's decoders and the browser page's both follow it.
inline constexpr long long kSmallestPhotoSide = 256;

// `side` halved `times` times, rounded up, at least 1.
long long halvedSide(long long side, int times);

// How many times a photo of `width` x `height` can be halved and still cover `drawnWidth` x `drawnHeight`.
int photoHalvings(long long width, long long height, long long drawnWidth, long long drawnHeight);

}  // namespace ebook
