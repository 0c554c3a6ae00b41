/*
 * Saves a surface as an 8-bit RGB PNG and loads one back, passing rows through libpng. Saving
 * encodes into a replacement file that takes the target's place after encoding and closing have
 * both succeeded. Loading converts what it reads to RGB rows and hands the surface over at the
 * very end, so a failed read leaves the caller's surface untouched. libpng reports errors by
 * jumping back to the setjmp in each function, which frees its structures and answers false.
 */
#include "host/gdi/png.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/file_replacement.h"

namespace host {
namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

namespace {

// Encodes the surface into `file`; false when libpng or a write fails.
bool EncodePng(const Surface& surface, FILE* file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Allocated before setjmp, so a jump back does not skip its destructor.
  std::vector<png_byte> row(size_t(surface.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(surface.width), png_uint_32(surface.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      uint32_t p = surface.At(x, y);
      row[size_t(x) * 3] = png_byte(p >> 16);
      row[size_t(x) * 3 + 1] = png_byte(p >> 8);
      row[size_t(x) * 3 + 2] = png_byte(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Rows may still sit in the stdio buffer, so a full disk may not show until this flush.
  return std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace

bool WriteSurfacePng(const Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  // The picture is written beside the file and put in its place when
  // complete, so a failed write leaves an older file as it was.
  FileReplacement replacement(path);
  if (replacement.error() != ERROR_SUCCESS) return false;
  // fclose will close the descriptor it is given. The stream gets a duplicate, which leaves the
  // replacement's own descriptor open for Commit.
  int fd = ::fcntl(replacement.fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    return false;
  }
  bool written = EncodePng(surface, file);
  // fclose stands first in the expression so that it runs even when encoding failed.
  written = std::fclose(file) == 0 && written;
  return written && replacement.Commit() == ERROR_SUCCESS;
}

bool ReadSurfacePng(const std::string& path, Surface* out) {
  if (!out) return false;
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  png_byte signature[8];
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Declared before setjmp so a longjmp leaves them in a defined state.
  std::vector<png_byte> row;
  Surface result;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  // The signature check already consumed these eight bytes, so libpng must not look for them
  // again.
  png_set_sig_bytes(png, 8);
  // A width or height above 16384 raises a libpng error while the header is read, before the row
  // and the surface are allocated.
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  // Together these turn palette, grey, 16-bit and alpha images into three bytes a pixel, the
  // layout the loops below index by x * 3. They must be set before png_read_update_info, which
  // works out the new row size.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  if (w == 0 || h == 0 || rowBytes < size_t(w) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  row.resize(rowBytes);
  result = Surface(int(w), int(h), 0);
  // An interlaced image takes seven passes over all its rows, any other takes one.
  int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < h; ++y) {
      // A later pass writes just its own pixels into the row and leaves the rest alone. The one
      // buffer last held a different row, so this row's earlier pixels are put back first.
      if (pass > 0) {
        for (png_uint_32 x = 0; x < w; ++x) {
          uint32_t p = result.At(int(x), int(y));
          row[x * 3] = png_byte(p >> 16);
          row[x * 3 + 1] = png_byte(p >> 8);
          row[x * 3 + 2] = png_byte(p);
        }
      }
      png_read_row(png, row.data(), nullptr);
      for (png_uint_32 x = 0; x < w; ++x)
        result.At(int(x), int(y)) = (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  *out = std::move(result);
  return true;
}

}  // namespace host
