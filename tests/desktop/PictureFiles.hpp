/*
 * Makes and reads back picture files for the tests: raw bytes, and PNGs and JPEGs of one flat
 * colour encoded by cairo and libjpeg. writeJpeg compresses into memory and passes the result to
 * writeBytes, while writePng lets cairo write the file itself.
 */
#pragma once

#include <cairo.h>
#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ebook::test {

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file when
  // the function returns.
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

// A PNG of one colour.
inline void writePng(const std::filesystem::path& file, int width, int height, double r = 0, double g = 0, double b = 0) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
}

// A JPEG of one colour (r, g, b in 0-255), in RGB or in the usual inverted CMYK.
enum class JpegInks { Rgb, Cmyk };
inline void writeJpeg(const std::filesystem::path& file, int width, int height, int r, int g, int b, JpegInks inks = JpegInks::Rgb) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and replaces it as it grows, so `out` and `size` are final only
  // after jpeg_finish_compress, and freeing it is left to us.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  const bool cmyk = inks == JpegInks::Cmyk;
  info.input_components = cmyk ? 4 : 3;
  info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, which must be set before.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row;
  for (int x = 0; x < width; ++x) {
    if (cmyk) {  // inverted inks: 255 is none; K = 255 keeps the colour as given
      row.insert(row.end(), {(unsigned char)r, (unsigned char)g, (unsigned char)b, 255});
    } else {
      row.insert(row.end(), {(unsigned char)r, (unsigned char)g, (unsigned char)b});
    }
  }
  while (info.next_scanline < info.image_height) {
    // The same row serves for each scanline; the call advances next_scanline, which ends the loop.
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  writeBytes(file, std::string(reinterpret_cast<char*>(out), size));
  std::free(out);
}

}  // namespace ebook::test
