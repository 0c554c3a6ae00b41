// Writes printed pages into a PDF file: each page is one image of the
// printer's pixels, placed on a sheet of the paper's size, so the PDF shows
// exactly what was drawn.  A page of black and white only is written one
// bit a pixel, a page of greys one byte, any other three; the image is
// deflated.  One page is held in memory at a time; the file is written as
// the pages come, each page's data out before the next is drawn.
// A write that fails is remembered with the system's reason; every later
// call answers false.  User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/gdi/surface.h"

namespace host {

struct PdfSheet {
  int dpi = 0;          // pixels per inch of the page and the paper
  int paperWidth = 0;   // the sheet in pixels
  int paperHeight = 0;
  int offsetX = 0;      // where the page's first pixel lies on the sheet
  int offsetY = 0;
};

// How a page's pixels go into its image.
enum class PdfImageKind { kBlackAndWhite, kGrey, kColour };

// The page's pixels as the image's rows: one bit a pixel (1 white, the
// first pixel in the top bit, each row ending on a byte) when every pixel
// is black or white, one byte (the grey) when every pixel is a grey, else
// three (red, green, blue).  The pixels' top byte is not part of their
// colour; `topBytes` (when given) tells whether any is not 0 in a black and
// white page.
PdfImageKind PackPdfImage(const Surface& page, std::vector<uint8_t>* out, bool* topBytes = nullptr);

class PdfWriter {
 public:
  PdfWriter();
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Creates the file (replacing one of that name); false with the reason.
  bool Open(const std::string& path);
  // Adds a page: the surface placed on the sheet.
  bool AddPage(const Surface& page, const PdfSheet& sheet);
  // Makes `page` white again where the last page added had ink, `page`
  // being that page's surface with nothing drawn on it since: only the
  // pixels of its ink are written.  False when the last page's image cannot
  // tell (it was not black and white, or of another size): the caller fills
  // the page.
  bool WhitenLastPage(Surface* page) const;
  // Completes the file and closes it.
  bool Finish();
  // Closes the file without completing it (the caller removes it).
  void Discard();

  int pages() const { return pages_; }
  // The reason of the first failure ("" while none).
  const std::string& error() const { return error_; }

 private:
  bool Write(const void* data, size_t length);
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }
  // Starts object `number` at the file's current end.
  bool BeginObject(int number);
  bool Deflate(const std::vector<uint8_t>& data);

  struct Deflater;
  std::unique_ptr<Deflater> deflater_;
  std::FILE* file_ = nullptr;
  std::string error_;
  int pages_ = 0;
  uint64_t written_ = 0;           // bytes in the file so far
  std::vector<uint64_t> offsets_;  // each object's place in the file (index: its number)
  std::vector<int> pageObjects_;
  std::vector<uint8_t> image_;     // the last page added, packed
  PdfImageKind imageKind_ = PdfImageKind::kColour;
  int imageWidth_ = 0, imageHeight_ = 0;
  std::vector<uint8_t> deflated_;  // and deflated
};

// Tests: page writes after the first `pages` pages fail with the system
// error `error` (an errno value); -1 ends the failure.
void FailPdfWritesAfterForTesting(int pages, int error);

}  // namespace host
