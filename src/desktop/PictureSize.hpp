#pragma once

#include <optional>
#include <string_view>

namespace ebook {

// The size a picture file says it has, read from its header before anything is decoded.
struct PictureSize {
  long long width = 0;
  long long height = 0;
  long long pixels() const { return width * height; }
};

// PNG and JPEG headers; nothing for bytes of another format or a header cut short.
std::optional<PictureSize> declaredPictureSize(std::string_view bytes);

}  // namespace ebook
