#include "host/gdi/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>


namespace host {

struct PdfWriter::Cairo {
  cairo_surface_t* surface = nullptr;
  ~Cairo() {
    if (surface) cairo_surface_destroy(surface);
  }
};

namespace {

struct WriteFault {
  int afterPages = -1;
  int error = 0;
};

WriteFault& Fault() {
  static WriteFault fault;
  return fault;
}

// The sheet's size in PDF points.
double Points(int pixels, int dpi) { return dpi > 0 ? pixels * 72.0 / dpi : 0.0; }


// The colours other than white on a page, at most kMaxInks of them, and the
// box that holds every pixel of them; false when the page has more.
// A page of nothing but white has no ink and an empty box.
constexpr size_t kMaxInks = 4;
constexpr uint32_t kPaper = 0x00FFFFFF;

// The bit of a mask word (cairo's one-bit format: 32-bit words, the first
// pixel in the word's first bit in the machine's order) for pixel i of 32.
constexpr uint32_t InkBit(int i) {
  if constexpr (std::endian::native == std::endian::little) return 1u << i;
  return 0x80000000u >> i;
}

bool FindInks(const Surface& page, std::vector<uint32_t>* inks, RECT* box) {
  *box = RECT{page.width, page.height, 0, 0};
  for (int y = 0; y < page.height; ++y) {
    const uint32_t* row = page.Row(y);
    // Most rows are paper from end to end: a quick look at the whole row
    // first, then the ends of its ink.
    uint32_t any = 0;
    for (int x = 0; x < page.width; ++x) any |= row[x] ^ kPaper;
    if (!any) continue;
    int first = 0, last = page.width - 1;
    while (row[first] == kPaper) ++first;
    while (row[last] == kPaper) --last;
    box->left = std::min(box->left, LONG(first));
    box->right = std::max(box->right, LONG(last + 1));
    box->top = std::min(box->top, LONG(y));
    box->bottom = y + 1;
    uint32_t previous = kPaper;
    for (int x = first; x <= last; ++x) {
      const uint32_t c = row[x];
      if (c == kPaper || c == previous) continue;
      previous = c;
      if (std::find(inks->begin(), inks->end(), c) != inks->end()) continue;
      if (inks->size() == kMaxInks) return false;
      inks->push_back(c);
    }
  }
  return true;
}

// Each ink of the page as a one-bit mask of the page's size, filled with
// its colour: the same pixels as the page's image, placed as it would be,
// in a fraction of its data.  Only the box of the ink is read.
void PaintInks(cairo_t* cr, const Surface& page, const std::vector<uint32_t>& inks, const RECT& box,
               const PdfSheet& sheet) {
  if (inks.empty() || box.right <= box.left || box.bottom <= box.top) return;
  std::vector<cairo_surface_t*> masks;
  for (size_t i = 0; i < inks.size(); ++i)
    masks.push_back(cairo_image_surface_create(CAIRO_FORMAT_A1, page.width, page.height));
  for (cairo_surface_t* m : masks) cairo_surface_flush(m);
  const int stride = cairo_image_surface_get_stride(masks[0]);
  std::vector<unsigned char*> data;
  for (cairo_surface_t* m : masks) data.push_back(cairo_image_surface_get_data(m));
  for (int y = box.top; y < box.bottom; ++y) {
    const uint32_t* row = page.Row(y);
    for (int x0 = box.left & ~31; x0 < box.right; x0 += 32) {
      const int n = std::min(32, page.width - x0);
      uint32_t any = 0;
      for (int i = 0; i < n; ++i) any |= row[x0 + i] ^ kPaper;
      if (!any) continue;
      uint32_t bits[kMaxInks] = {};
      for (int i = 0; i < n; ++i) {
        const uint32_t c = row[x0 + i];
        if (c == kPaper) continue;
        for (size_t k = 0; k < inks.size(); ++k)
          if (inks[k] == c) bits[k] |= InkBit(i);
      }
      for (size_t k = 0; k < inks.size(); ++k)
        std::memcpy(data[k] + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x0 / 8),
                    &bits[k], sizeof bits[k]);
    }
  }
  for (size_t k = 0; k < inks.size(); ++k) {
    cairo_surface_mark_dirty(masks[k]);
    const uint32_t c = inks[k];
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(masks[k]);
    cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
    cairo_matrix_t at;
    cairo_matrix_init_translate(&at, -sheet.offsetX, -sheet.offsetY);
    cairo_pattern_set_matrix(mask, &at);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_surface_destroy(masks[k]);
  }
}

// The whole page as one image of its pixels.
void PaintImage(cairo_t* cr, const Surface& page, const PdfSheet& sheet) {
  // The page's pixels are 0x00RRGGBB rows: cairo's RGB24 format, read in
  // place (the stride of a 32-bit row is always acceptable to it).
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(page.pixels.data())), CAIRO_FORMAT_RGB24, page.width,
      page.height, page.width * 4);
  cairo_set_source_surface(cr, image, sheet.offsetX, sheet.offsetY);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_surface_destroy(image);
}

}  // namespace

void FailPdfWritesAfterForTesting(int pages, int error) { Fault() = WriteFault{pages, error}; }

PdfWriter::PdfWriter() : cairo_(std::make_unique<Cairo>()) {}

PdfWriter::~PdfWriter() { Discard(); }

int PdfWriter::Write(void* self, const unsigned char* data, unsigned int length) {
  auto* writer = static_cast<PdfWriter*>(self);
  if (!writer->file_) return CAIRO_STATUS_WRITE_ERROR;
  const WriteFault& fault = Fault();
  if (fault.afterPages >= 0 && writer->pages_ >= fault.afterPages) {
    if (writer->error_.empty()) writer->error_ = std::strerror(fault.error);
    return CAIRO_STATUS_WRITE_ERROR;
  }
  if (length && std::fwrite(data, 1, length, writer->file_) != length) {
    if (writer->error_.empty()) writer->error_ = std::strerror(errno);
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

bool PdfWriter::Check() {
  if (!cairo_->surface) return false;
  cairo_status_t status = cairo_surface_status(cairo_->surface);
  if (status == CAIRO_STATUS_SUCCESS && error_.empty()) return true;
  if (error_.empty()) error_ = cairo_status_to_string(status);
  return false;
}

bool PdfWriter::Open(const std::string& path) {
  Discard();
  error_.clear();
  pages_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error_ = std::strerror(errno);
    return false;
  }
  // The first sheet's size is set with its page.
  cairo_->surface = cairo_pdf_surface_create_for_stream(
      [](void* self, const unsigned char* data, unsigned int length) {
        return static_cast<cairo_status_t>(Write(self, data, length));
      },
      this, 595, 842);
  return Check();
}

bool PdfWriter::AddPage(const Surface& page, const PdfSheet& sheet, RECT* inked) {
  if (!Check()) return false;
  if (page.width <= 0 || page.height <= 0 || sheet.dpi <= 0) {
    error_ = "empty page";
    return false;
  }
  cairo_pdf_surface_set_size(cairo_->surface, Points(sheet.paperWidth, sheet.dpi), Points(sheet.paperHeight, sheet.dpi));
  cairo_t* cr = cairo_create(cairo_->surface);
  const double scale = 72.0 / sheet.dpi;
  cairo_scale(cr, scale, scale);
  std::vector<uint32_t> inks;
  RECT box{};
  if (FindInks(page, &inks, &box)) {
    PaintInks(cr, page, inks, box, sheet);
  } else {
    box = RECT{0, 0, page.width, page.height};
    PaintImage(cr, page, sheet);
  }
  if (inked) *inked = box;
  cairo_show_page(cr);
  cairo_destroy(cr);
  // The page's data go out now, so a full disk shows at this page.
  cairo_surface_flush(cairo_->surface);
  if (!Check()) return false;
  ++pages_;
  return true;
}

bool PdfWriter::Finish() {
  bool ok = Check();
  if (cairo_->surface) {
    cairo_surface_finish(cairo_->surface);
    ok = ok && Check();
    cairo_surface_destroy(cairo_->surface);
    cairo_->surface = nullptr;
  }
  if (file_) {
    if (std::fflush(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
    if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
    file_ = nullptr;
  }
  return ok && error_.empty();
}

void PdfWriter::Discard() {
  if (cairo_ && cairo_->surface) {
    // Finishing writes what is pending; a discarded file is removed anyway.
    std::FILE* file = std::exchange(file_, nullptr);
    cairo_surface_finish(cairo_->surface);
    cairo_surface_destroy(cairo_->surface);
    cairo_->surface = nullptr;
    file_ = file;
  }
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace host
