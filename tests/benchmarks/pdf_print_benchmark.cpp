// Printing to a PDF file: pages of the "PDF File" printer (A4 at 300 dpi)
// with staff lines, note heads and text drawn on them, each ended (written
// into the PDF) and the file finished.  Reports p50, p99 and max seconds
// per page (drawing and writing) and the seconds the whole job took; never
// fails on timing, but exits 1 when the file is missing or has another
// number of pages.
//   build/tests/pdf_print_benchmark [--quick]   (20 pages, 5 with --quick)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/gdi/printer.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int pages = quick ? 5 : 20;
  const fs::path folder = fs::temp_directory_path() / ("orvandel-pdf-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string target = (folder / "score.pdf").string();

  host::HDC dc = host::CreateDC(nullptr, host::kPdfFilePrinterName, nullptr, nullptr);
  if (!dc) return 1;
  const int width = host::GetDeviceCaps(dc, host::HORZRES);
  host::DOCINFO info;
  info.lpszDocName = "Benchmark";
  info.lpszOutput = target.c_str();
  const auto jobStart = std::chrono::steady_clock::now();
  if (host::StartDoc(dc, &info) <= 0) return 1;
  std::vector<double> seconds;
  for (int page = 0; page < pages; ++page) {
    const auto start = std::chrono::steady_clock::now();
    host::StartPage(dc);
    // Ten systems of five staff lines with a run of note heads and a title.
    for (int system = 0; system < 10; ++system) {
      const int top = 300 + system * 300;
      for (int line = 0; line < 5; ++line) {
        host::MoveToEx(dc, 150, top + line * 25, nullptr);
        host::LineTo(dc, width - 150, top + line * 25);
      }
      for (int x = 250; x < width - 200; x += 90) {
        const int y = top + ((x / 90 + page) % 9) * 12;
        host::Ellipse(dc, x, y, x + 30, y + 24);
      }
    }
    const std::string title = "Page " + std::to_string(page + 1);
    host::TextOut(dc, 200, 150, title.c_str(), static_cast<int>(title.size()));
    host::EndPage(dc);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const bool ended = host::EndDoc(dc) > 0;
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - jobStart).count();
  host::DeleteDC(dc);

  std::sort(seconds.begin(), seconds.end());
  auto at = [&](double q) { return seconds[std::min(seconds.size() - 1, static_cast<size_t>(q * seconds.size()))]; };
  const auto docs = host::PrintedDocuments();
  const bool ok = ended && fs::exists(target) && !docs.empty() && docs.back().pageCount == pages;
  std::printf("pdf print: %d pages of 2480 x 3508 pixels: s/page p50 %.3f p99 %.3f max %.3f; job %.2f s; file %ju bytes%s\n",
              pages, at(0.5), at(0.99), seconds.back(), total,
              static_cast<uintmax_t>(fs::exists(target) ? fs::file_size(target) : 0), ok ? "" : " FAILED");
  fs::remove_all(folder);
  return ok ? 0 : 1;
}
