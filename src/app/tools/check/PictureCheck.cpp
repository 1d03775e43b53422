#include "app/tools/check/PictureCheck.hpp"

#include <filesystem>
#include <set>

#include "desktop/ImageCache.hpp"
#include "platform/ClipClass.hpp"

namespace ebook::check {

void checkPictureFiles(const Book& book, Problems& problems) {
  ImageCache pictures(book.dir);
  std::set<std::string> bad;  // each picture is decoded once; every placement of a bad one is named
  for (const auto& [name, cls] : book.library.all())
    for (const Layer& layer : cls->layers)
      for (const Placement& item : layer.items) {
        const auto* image = std::get_if<ImageSpec>(&item.content);
        if (!image || (!bad.count(image->source) && pictures.get(image->source))) continue;
        bad.insert(image->source);
        std::error_code ec;
        const bool there = std::filesystem::exists(std::filesystem::path(book.dir) / image->source, ec);
        problems.push_back({item.pos, "picture " + image->source +
                                          (there ? " cannot be drawn: it is not a PNG the e-book can decode, so nothing shows"
                                                 : " is missing beside the book")});
      }
}

}  // namespace ebook::check
