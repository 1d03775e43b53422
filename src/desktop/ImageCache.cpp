/*
 * Turns a picture's path into a cairo surface: entryFor reads the file when first asked and
 * records a size or a problem, then render finds or decodes the pixels for one size. A refused
 * picture stays as an entry without a size, so later calls answer without the disk. decodedBytes_
 * must equal the sum of bytesOf over the entries, so whatever adds or drops pixels adjusts it too.
 */
#include "desktop/ImageCache.hpp"

#include <algorithm>

#include "platform/ErrorLine.hpp"
#include "platform/SafeFile.hpp"
#include "platform/SoundSystem.hpp"

namespace ebook {
namespace {

std::size_t surfaceBytes(cairo_surface_t* s) {
  return std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(cairo_image_surface_get_height(s));
}

}  // namespace

ImageCache::~ImageCache() {
  // Renditions are raw cairo pointers that Entry itself does not free.
  for (auto& [path, entry] : images_) forget(entry);
}

std::optional<PictureSize> ImageCache::sizeOf(const std::string& source) { return entryFor(source).size; }

std::optional<Rect> ImageCache::localBox(const ImageSpec& spec) {
  const auto size = sizeOf(spec.source);
  if (!size) return std::nullopt;
  // A box counts only when both its sides are positive: with left 10, top 20 and no width, a 300
  // by 200 picture gets its own size from that corner.
  if (spec.box.width() > 0 && spec.box.height() > 0) return spec.box;
  return Rect::ofSize(spec.box.left, spec.box.top, double(size->width), double(size->height));
}

cairo_surface_t* ImageCache::get(const std::string& source, std::optional<PictureSize> drawn) {
  Entry& entry = entryFor(source);
  return entry.size ? render(entry, source, drawn) : nullptr;
}

std::optional<std::string> ImageCache::problemOf(const std::string& source) {
  Entry& entry = entryFor(source);
  // A failed decoding clears the size, so it is tested again after this call.
  if (entry.size) render(entry, source, std::nullopt);
  return entry.size ? std::nullopt : std::optional(entry.problem);
}

ImageCache::Entry& ImageCache::entryFor(const std::string& source) {
  auto [it, fresh] = images_.try_emplace(source);
  Entry& entry = it->second;
  entry.lastUse = ++uses_;
  if (!fresh) return entry;
  std::string problem;
  auto picture = read(source, problem);
  if (!picture) {
    refuse(entry, source, problem);
    return entry;
  }
  entry.size = picture->size();
  // A picture that is not kept goes at the return, and render reads its file again when pixels are
  // wanted.
  if (picture->keeping() == Picture::Keeping::Keep) {
    decodedBytes_ += picture->heldBytes();
    entry.kept = std::move(picture);
    keepWithinBudget(source);
  }
  return entry;
}

// Every format goes through here, so the limits hold whatever decodes the bytes.
std::unique_ptr<Picture> ImageCache::read(const std::string& source, std::string& problem) const {
  if (!isSafeMediaPath(source)) {
    problem = "is not a path inside the book";
    return nullptr;
  }
  // A FIFO, a device or a link out of the book is refused unread, never waited on.
  SafeFile file = SafeFile::openInside(dir_, source);
  auto bytes = file.ok() ? file.read(limits_.maxFileBytes) : std::nullopt;
  if (!bytes) {
    problem = file.fault() == FileFault::Missing ? "is missing" : "cannot be read: " + file.problem(limits_.maxFileBytes);
    return nullptr;
  }
  return Picture::read(std::move(*bytes), limits_, problem);
}

cairo_surface_t* ImageCache::render(Entry& entry, const std::string& source, std::optional<PictureSize> drawn) {
  std::unique_ptr<Picture> fresh;
  const Picture* picture = entry.kept.get();
  if (!picture) {
    std::string problem;
    if (!(fresh = read(source, problem))) {
      refuse(entry, source, problem);
      return nullptr;
    }
    picture = fresh.get();
    entry.size = picture->size();  // the file may have been replaced since
  }
  const PictureSize size = picture->renditionFor(drawn.value_or(picture->size()));
  for (Rendition& r : entry.renditions)
    if (r.size == size) {
      r.frame = frame_;
      return r.surface;
    }
  cairo_surface_t* surface = picture->draw(size);
  if (!surface) {
    refuse(entry, source, "does not decode: the file is damaged or cut short");
    return nullptr;
  }
  // Sizes it was drawn at in earlier frames only (a picture growing, a page left) go.
  dropRenditions(entry, frame_);
  entry.renditions.push_back({size, surface, frame_});
  decodedBytes_ += surfaceBytes(surface);
  keepWithinBudget(source);
  return surface;
}

void ImageCache::refuse(Entry& entry, const std::string& source, std::string problem) {
  forget(entry);
  entry.size.reset();
  entry.problem = std::move(problem);
  if (problems_) writeErrorLine(*problems_, "picture " + source + " is not drawn: it " + entry.problem);
}

void ImageCache::forget(Entry& entry) {
  if (entry.kept) decodedBytes_ -= entry.kept->heldBytes();
  entry.kept.reset();
  // One past the current frame, so that renditions of this frame go too: at frame 7 the bound 8
  // takes those marked 7, which render's own bound of 7 spares.
  dropRenditions(entry, frame_ + 1);
}

void ImageCache::dropRenditions(Entry& entry, std::uint64_t usedBefore) {
  std::erase_if(entry.renditions, [&](const Rendition& r) {
    if (r.frame >= usedBefore) return false;
    // The byte count is read from the surface, so this must come before the destroy.
    decodedBytes_ -= surfaceBytes(r.surface);
    cairo_surface_destroy(r.surface);
    return true;
  });
}

std::size_t ImageCache::bytesOf(const Entry& entry) const {
  std::size_t bytes = entry.kept ? entry.kept->heldBytes() : 0;
  for (const Rendition& r : entry.renditions) bytes += surfaceBytes(r.surface);
  return bytes;
}

// Callers still use a reference to the entry of `keep`, so it is spared, and the total may stay
// over the limit when that picture alone exceeds it. Refused entries hold no bytes and stay too,
// so their problem is not reported again.
void ImageCache::keepWithinBudget(const std::string& keep) {
  if (decodedBytes_ <= limits_.maxDecodedBytes) return;
  std::vector<decltype(images_)::iterator> held;
  for (auto it = images_.begin(); it != images_.end(); ++it)
    if (it->first != keep && bytesOf(it->second) > 0) held.push_back(it);
  std::sort(held.begin(), held.end(), [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
  for (auto it : held) {
    // With a limit of 100 and 130 held, dropping an oldest entry of 40 leaves 90 and ends the
    // loop.
    if (decodedBytes_ <= limits_.maxDecodedBytes) return;
    forget(it->second);
    images_.erase(it);  // asked for again, it is read again
  }
}

}  // namespace ebook
