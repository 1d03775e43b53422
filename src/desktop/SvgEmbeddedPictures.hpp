#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ebook {

// Why an SVG's embedded pictures (data: URLs, which its renderer decodes with no size limit of its
// own) cannot be allowed, or nothing when each is a PNG or JPEG that declares, with the others, at most
// `maxPixels`. Entities are refused outright, since they could spell a data: URL the search would miss;
// character references are decoded before searching for the same reason.
std::optional<std::string> embeddedPicturesProblem(std::string_view svg, long long maxPixels);

}  // namespace ebook
