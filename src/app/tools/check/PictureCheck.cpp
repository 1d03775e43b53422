/*
 * Goes through the placements of every class in the library and asks one ImageCache for the
 * verdict on each placed picture. A bad picture used in several places is reported at each of
 * them; whether its file exists only decides the wording.
 */
#include "app/tools/check/PictureCheck.hpp"

#include <filesystem>

#include "desktop/ImageCache.hpp"
#include "platform/ClipClass.hpp"

namespace ebook::check {

void checkPictureFiles(const Book& book, Problems& problems) {
  ImageCache pictures(book.dir);
  for (const auto& [name, cls] : book.library.all())
    for (const Layer& layer : cls->layers)
      for (const Placement& item : layer.items) {
        const auto* image = std::get_if<ImageSpec>(&item.content);
        if (!image) continue;
        // Asked again at every placement: the cache keeps each picture's verdict, so it is decoded once.
        const auto problem = pictures.problemOf(image->source);
        if (!problem) continue;
        // With an error code, exists returns false instead of throwing, so a path that cannot be
        // examined is reported as missing.
        std::error_code ec;
        const bool there = std::filesystem::exists(std::filesystem::path(book.dir) / image->source, ec);
        problems.push_back({item.pos, "picture " + image->source +
                                          (there ? " cannot be drawn: it " + *problem + ", so nothing shows"
                                                 : " is missing beside the book")});
      }
}

}  // namespace ebook::check
