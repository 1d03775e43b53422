#pragma once

#include <optional>
#include <string_view>

namespace ebook {

// The size a picture has or is drawn at, in pixels.
struct PictureSize {
  long long width = 0;
  long long height = 0;
  long long pixels() const { return width * height; }
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

enum class PictureFormat { Png, Jpeg, Svg, Unknown };

// What the bytes are, from their first bytes (an SVG from its opening tag), whatever the file is named.
PictureFormat pictureFormatOf(std::string_view bytes);

// PNG and JPEG headers; nothing for bytes of another format or a header cut short.
std::optional<PictureSize> declaredPictureSize(std::string_view bytes);

}  // namespace ebook
