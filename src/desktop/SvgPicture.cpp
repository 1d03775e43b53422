/*
 * Turns an SVG's bytes into a picture that can be drawn at any size. Reading goes in a fixed
 * order: embedded pictures are checked, librsvg is fetched, the document is parsed, and its size
 * is settled; a failure at any step leaves a reason in `problem`. Drawing then renders the kept
 * handle onto a new surface.
 */
#include "desktop/SvgPicture.hpp"

#include <cctype>
#include <cmath>

#include "desktop/SvgEmbeddedPictures.hpp"
#include "desktop/SvgLibrary.hpp"

namespace ebook {
namespace {

// The size the drawing gives itself: its width and height, else its viewBox's.
std::optional<PictureSize> ownSize(const SvgLibrary& rsvg, RsvgHandle* handle) {
  double w = 0, h = 0;
  // False when width and height cannot be turned into pixels by themselves, as with percentages;
  // the viewBox then gives the size.
  if (!rsvg.intrinsicSizeInPixels(handle, &w, &h)) {
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength width, height;
    RsvgRectangle viewBox{};
    rsvg.intrinsicDimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
    if (!hasViewBox) return std::nullopt;
    w = viewBox.width;
    h = viewBox.height;
  }
  // The lower bound keeps the rounded size at 1 or more: 0.5 rounds to 1, while 0.4 would give 0.
  if (!std::isfinite(w) || !std::isfinite(h) || w < 0.5 || h < 0.5 || w > 1e6 || h > 1e6) return std::nullopt;
  return PictureSize{std::llround(w), std::llround(h)};
}

}  // namespace

SvgPicture::~SvgPicture() { g_object_unref(handle_); }

std::unique_ptr<SvgPicture> SvgPicture::read(std::string_view bytes, const PictureLimits& limits, std::string& problem) {
  // This comes before parsing, so that librsvg is never handed a document that was refused.
  if (const auto embedded = embeddedPicturesProblem(bytes, limits.maxPixels)) {
    problem = "is an SVG that cannot be drawn safely: " + *embedded;
    return nullptr;
  }
  const SvgLibrary* rsvg = SvgLibrary::get();
  if (!rsvg) {
    problem = "is an SVG, and librsvg, which draws them, is not installed";
    return nullptr;
  }
  GError* error = nullptr;
  RsvgHandle* handle = rsvg->newFromData(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error);
  if (!handle) {
    std::string why = error ? error->message : "no reason given";
    while (!why.empty() && std::isspace(static_cast<unsigned char>(why.back()))) why.pop_back();
    problem = "is an SVG that does not parse: " + why;
    if (error) g_error_free(error);
    return nullptr;
  }
  // Set before the size is asked for, which depends on it: a width of 1in becomes 96 pixels.
  rsvg->setDpi(handle, 96);
  const auto size = ownSize(*rsvg, handle);
  if (!size) {
    problem = "is an SVG with no usable width, height or viewBox";
    // No SvgPicture owns the handle yet, so it is released here; later the destructor does it.
    g_object_unref(handle);
    return nullptr;
  }
  // The parsed document is held in memory about the size of its text.
  return std::unique_ptr<SvgPicture>(new SvgPicture(handle, *size, limits.maxPixels, bytes.size()));
}

cairo_surface_t* SvgPicture::draw(PictureSize rendition) const {
  // On failure cairo returns a surface in an error state, not null, so the one status check after
  // drawing covers creation as well.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(rendition.width), int(rendition.height));
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, double(rendition.width), double(rendition.height)};
  GError* error = nullptr;
  // The library cannot be null here: a picture exists only if read() found it.
  const bool drawn = SvgLibrary::get()->renderDocument(handle_, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  // The caller takes over the returned surface and must destroy it.
  if (drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

}  // namespace ebook
