#include "desktop/JpegPicture.hpp"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

namespace ebook {
namespace {

// A progressive photo needs a dozen scans; thousands only cost time.
constexpr int kMaxScans = 500;
// The coefficient buffers of a progressive picture at the pixel limit need about 100 MB.
constexpr long kMaxDecoderMemory = 160L << 20;

struct Failure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool truncated = false;
};

[[noreturn]] void fail(j_common_ptr info) { std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1); }

// Warnings are not printed; the one that means the data ran out refuses the picture.
void noteWarning(j_common_ptr info, int level) {
  auto* failure = reinterpret_cast<Failure*>(info->err);
  if (level < 0 && failure->manager.msg_code == JWRN_JPEG_EOF) failure->truncated = true;
}

void printNothing(j_common_ptr) {}

void limitScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) fail(info);
}

// CMYK JPEGs nearly always store the inks inverted (0 is full ink), as the common photo tools write them.
void cmykRowToRgb(const unsigned char* in, std::uint32_t* out, unsigned width) {
  for (unsigned x = 0; x < width; ++x, in += 4) {
    const unsigned k = in[3];
    const auto channel = [&](unsigned c) { return (c * k + 127) / 255; };
    out[x] = 0xff000000u | channel(in[0]) << 16 | channel(in[1]) << 8 | channel(in[2]);
  }
}

bool isCmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

}  // namespace

cairo_surface_t* JpegPicture::draw(PictureSize rendition) const {
  cairo_surface_t* decoded = decode(std::min(3, halvingsFor(rendition)));
  return decoded ? resampled(decoded, rendition) : nullptr;
}

// Only plain data lives in this function's frame, since a failure jumps out of libjpeg to here.
cairo_surface_t* JpegPicture::decode(int halvings) const {
  jpeg_decompress_struct info;
  Failure failure;
  jpeg_progress_mgr progress{};
  cairo_surface_t* volatile surface = nullptr;
  unsigned char* volatile cmykRow = nullptr;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = fail;
  failure.manager.emit_message = noteWarning;
  failure.manager.output_message = printNothing;
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    std::free(cmykRow);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxDecoderMemory;
  progress.progress_monitor = limitScans;
  info.progress = &progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes_.data()), static_cast<unsigned long>(bytes_.size()));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = isCmyk(info);
  // Cairo's RGB24 pixel is one native 32-bit word: B, G, R, unused in memory on little-endian machines.
  info.out_color_space = cmyk ? JCS_CMYK : (std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB);
  info.scale_num = 1;
  info.scale_denom = 1u << halvings;
  jpeg_start_decompress(&info);
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(info.output_width), int(info.output_height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) fail(reinterpret_cast<j_common_ptr>(&info));
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (cmyk) cmykRow = static_cast<unsigned char*>(std::malloc(std::size_t(info.output_width) * 4));
  while (info.output_scanline < info.output_height) {
    unsigned char* row = pixels + std::ptrdiff_t(info.output_scanline) * stride;
    JSAMPROW target = cmyk ? cmykRow : row;
    if (!target || jpeg_read_scanlines(&info, &target, 1) != 1) fail(reinterpret_cast<j_common_ptr>(&info));
    if (cmyk) cmykRowToRgb(cmykRow, reinterpret_cast<std::uint32_t*>(row), info.output_width);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::free(cmykRow);
  cairo_surface_mark_dirty(surface);
  if (!failure.truncated) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

}  // namespace ebook
