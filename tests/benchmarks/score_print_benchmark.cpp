// Printing score pages to a PDF file: a piano score laid out one bar a line
// in page view is printed through the score's page renderer on the "PDF
// File" printer (A4 at 300 dpi): the layout pass on the screen first, then
// page after page drawn from that layout and written into the PDF, as the
// print job's page loop does.  Reports p50, p99 and max seconds per page
// (drawing and writing), the layout pass and the whole job; never fails on
// timing, but exits 1 when the file is missing, has another number of
// pages than the renderer printed, or a page came out blank.
//   build/tests/score_print_benchmark [--quick]   (20 pages, 5 with --quick)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/print_job.h"
#include "forms/print_settings.h"
#include "forms/text_fonts.h"
#include "host/gdi.h"
#include "host/gdi/cups_printers.h"
#include "host/gdi/printer.h"
#include "host/mem/bytes.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/layout/page_layout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/score_window_record.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_styles.h"
#include "score/window/score_printing.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "tests/benchmarks/run_figures.h"
#include "tests/benchmarks/score_bench_song.h"
#include "tests/platform/editor_window_support.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace)
using Clock = std::chrono::steady_clock;

constexpr int kBars = 200;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A bar of eighths over chords of three in half notes.
void AddBar(std::vector<uint32_t>& words, std::vector<uint16_t>& data, int bar) {
  auto note = [&](int tick, int key, int length) { bench::AddNoteCells(words, data, tick, key, length); };
  const int base = bar * 3840;
  for (int i = 0; i < 8; ++i) {
    const int tick = base + 480 * i;
    if (i % 4 == 0) {
      for (int k = 0; k < 3; ++k) note(tick, 43 + k * 4 + (bar + i) % 5, 1920);
    }
    note(tick, 67 + (i * 3 + bar) % 12, 480);
  }
}

// Dark pixels of the page being printed, every eighth row and column.
long DarkPixels(host::HDC dc, int width, int height) {
  long n = 0;
  for (int y = 0; y < height; y += 8)
    for (int x = 0; x < width; x += 8) n += (host::GetPixel(dc, x, y) & 0xFF) < 0x80;
  return n;
}

int Run(bool quick) {
  namespace fs = std::filesystem;
  const int pages = quick ? 5 : 20;
  InitMemory();
  if (!bench::NewScoreSong(16 * 1024 * 1024)) return 1;
  host::SetCupsForTesting([] { return std::vector<host::CupsDestination>{}; }, nullptr);
  EnsurePrintBlocks();
  InitPrintSettings();
  GlobalFormatRef f = WorkingFormat();
  for (int i = 0; i < 4; ++i) f.SetMargin(i, 201);
  f.SetLineFit(0, 1);
  f.SetLineFit(1, 1);
  f.StoreLayoutSlot(0);
  std::vector<uint32_t> words;
  std::vector<uint16_t> data;
  for (int b = 0; b < kBars; ++b) AddBar(words, data, b);
  const int32_t n = bench::ScoreSequenceOf(words, data, kBars);
  if (n <= 0 || StyleToSeq(4, n) != 1) return 1;
  orvandel::testing::TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  const EditorWindowPtr w = window.address();
  bench::BuildScoreWindow(w, 5, 800, 600, true);
  // Set up: the window is no longer being opened.
  ScoreWindowRef(w).SetRefreshFlags(0);

  const fs::path folder = fs::temp_directory_path() / ("orvandel-score-print-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string target = (folder / "score.pdf").string();
  // The screen the layout pass runs on.
  const host::HDC screen = host::CreateCompatibleDC(0);
  const host::HBITMAP screenBitmap = host::CreateBitmap(200, 200, 1, 32, nullptr);
  const host::HGDIOBJ previous = host::SelectObject(screen, screenBitmap);
  DrawingPort& port = Port();
  port.dc = screen;

  const host::HDC dc = host::CreateDC(nullptr, host::kPdfFilePrinterName, nullptr, nullptr);
  if (!dc) return 1;
  PageRequest request;
  request.verticalResolution = static_cast<int16_t>(host::GetDeviceCaps(dc, host::LOGPIXELSY));
  request.horizontalResolution = static_cast<int16_t>(host::GetDeviceCaps(dc, host::LOGPIXELSX));
  request.right = host::GetDeviceCaps(dc, host::HORZRES);
  request.bottom = host::GetDeviceCaps(dc, host::VERTRES);
  request.firstPage = 1;
  request.lastPage = static_cast<int16_t>(pages);
  host::DOCINFO info;
  info.lpszDocName = "Score";
  info.lpszOutput = target.c_str();
  const auto jobStart = Clock::now();
  if (host::StartDoc(dc, &info) <= 0) return 1;
  SetPrintPageNumber(kPrintPrepare);
  PrintScoreWindowPage(w, screen, request);
  const double layoutSeconds = Seconds(jobStart, Clock::now());
  port.dc = dc;
  port.window = 0;
  port.printerDc = dc;
  port.printing = true;
  port.fontSizeIndex = -1;
  SetPrintJobContext(dc);
  FreeTextFontCache();
  std::vector<double> perPage;
  int printed = 0;
  bool blank = false;
  for (int page = 1; page <= pages; ++page) {
    const auto start = Clock::now();
    if (host::StartPage(dc) <= 0) break;
    host::SelectClipRgn(dc, 0);
    SetPrintPageNumber(static_cast<int16_t>(page));
    PrintScoreWindowPage(w, dc, request);
    const auto drawn = Clock::now();
    // Not timed: whether the page has any ink.
    blank = blank || DarkPixels(dc, request.right, request.bottom) == 0;
    const auto written = Clock::now();
    if (host::EndPage(dc) <= 0) break;
    perPage.push_back((Seconds(start, drawn) + Seconds(written, Clock::now())) * 1000.0);
    ++printed;
    if (PrintPageNumber() < page) break;  // no page follows
  }
  port.dc = screen;
  port.printerDc = 0;
  port.printing = false;
  port.fontSizeIndex = -1;
  SetPrintJobContext(0);
  FreeTextFontCache();
  SetPrintPageNumber(0);
  RestoreViewAfterPrint();
  const bool ended = host::EndDoc(dc) > 0;
  const double total = Seconds(jobStart, Clock::now());  // the ink checks included
  host::DeleteDC(dc);
  host::SelectObject(screen, previous);
  host::DeleteObject(screenBitmap);
  host::DeleteDC(screen);

  const auto docs = host::PrintedDocuments();
  const bool ok = ended && printed == pages && !blank && fs::exists(target) && !docs.empty() && docs.back().pageCount == printed;
  std::printf("score_print_benchmark: %d score pages into a PDF file (A4, 300 dpi)%s\n", printed, ok ? "" : " FAILED");
  if (!perPage.empty()) Report("ms per page", perPage);
  std::printf("  layout pass %.3f s, job %.2f s (%.3f s a page), file %ju bytes\n", layoutSeconds, total,
              printed ? total / printed : 0.0, static_cast<uintmax_t>(fs::exists(target) ? fs::file_size(target) : 0));
  fs::remove_all(folder);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return RunWithQuickFlag(argc, argv, Run); }
