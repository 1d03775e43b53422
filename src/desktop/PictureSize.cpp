#include "desktop/PictureSize.hpp"

#include <cstdint>

namespace ebook {
namespace {

std::uint32_t bigEndian(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
  return v;
}

std::optional<PictureSize> pngSize(std::string_view b) {
  // Signature, then the IHDR chunk: length, type, width, height.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  return PictureSize{bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
}

bool isStartOfFrame(unsigned char marker) {
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

std::optional<PictureSize> jpegSize(std::string_view b) {
  // Segments after SOI: 0xff, marker, a big-endian length that counts itself; the frame header holds
  // precision, height, width.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xff) return std::nullopt;
    const auto marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xff) {
      ++at;
      continue;
    }
    if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
      at += 2;
      continue;
    }
    const std::uint32_t length = bigEndian(b, at + 2, 2);
    if (length < 2) return std::nullopt;
    if (isStartOfFrame(marker)) {
      if (at + 9 > b.size()) return std::nullopt;
      return PictureSize{bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2)};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// An SVG starts, after an optional byte-order mark, white space, an XML declaration, comments and a
// doctype, with its <svg element; only the first kilobytes are looked at.
bool looksLikeSvg(std::string_view b) {
  b = b.substr(0, 64 << 10);
  if (b.substr(0, 3) == "\xef\xbb\xbf") b.remove_prefix(3);
  const auto svg = b.find("<svg");
  if (svg == std::string_view::npos) return false;
  const auto first = b.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && b[first] == '<';
}

}  // namespace

PictureFormat pictureFormatOf(std::string_view bytes) {
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return PictureFormat::Png;
  if (bytes.substr(0, 3) == std::string_view("\xff\xd8\xff", 3)) return PictureFormat::Jpeg;
  if (looksLikeSvg(bytes)) return PictureFormat::Svg;
  return PictureFormat::Unknown;
}

std::optional<PictureSize> declaredPictureSize(std::string_view bytes) {
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::Png: return pngSize(bytes);
    case PictureFormat::Jpeg: return jpegSize(bytes);
    case PictureFormat::Svg:
    case PictureFormat::Unknown: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace ebook
