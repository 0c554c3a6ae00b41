// Writes printed pages into a PDF file through cairo's PDF surface: each
// page is one image of the printer's pixels, placed on a sheet of the
// paper's size, so the PDF shows exactly what was drawn.  One page is held
// in memory at a time; the file is written as the pages come.
// A write that fails is remembered with the system's reason; every later
// call answers false.  User-interface thread only.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "host/gdi/surface.h"

namespace host {

struct PdfSheet {
  int dpi = 0;          // pixels per inch of the page and the paper
  int paperWidth = 0;   // the sheet in pixels
  int paperHeight = 0;
  int offsetX = 0;      // where the page's first pixel lies on the sheet
  int offsetY = 0;
};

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
  // Completes the file and closes it.
  bool Finish();
  // Closes the file without completing it (the caller removes it).
  void Discard();

  int pages() const { return pages_; }
  // The reason of the first failure ("" while none).
  const std::string& error() const { return error_; }

 private:
  static int Write(void* self, const unsigned char* data, unsigned int length);
  bool Check();

  struct Cairo;
  std::unique_ptr<Cairo> cairo_;
  std::FILE* file_ = nullptr;
  std::string error_;
  int pages_ = 0;
};

// Tests: page writes after the first `pages` pages fail with the system
// error `error` (an errno value); -1 ends the failure.
void FailPdfWritesAfterForTesting(int pages, int error);

}  // namespace host
