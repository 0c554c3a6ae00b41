#include "host/gdi/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <cstring>
#include <utility>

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

bool PdfWriter::AddPage(const Surface& page, const PdfSheet& sheet) {
  if (!Check()) return false;
  if (page.width <= 0 || page.height <= 0 || sheet.dpi <= 0) {
    error_ = "empty page";
    return false;
  }
  cairo_pdf_surface_set_size(cairo_->surface, Points(sheet.paperWidth, sheet.dpi), Points(sheet.paperHeight, sheet.dpi));
  // The page's pixels are 0x00RRGGBB rows: cairo's RGB24 format, read in
  // place (the stride of a 32-bit row is always acceptable to it).
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(page.pixels.data())), CAIRO_FORMAT_RGB24, page.width,
      page.height, page.width * 4);
  cairo_t* cr = cairo_create(cairo_->surface);
  const double scale = 72.0 / sheet.dpi;
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, image, sheet.offsetX, sheet.offsetY);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(image);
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
