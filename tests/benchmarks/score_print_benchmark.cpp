// Printing score pages to a PDF file: piano scores laid out in page view
// are printed through the score's page renderer on the "PDF File" printer
// (A4 at 300 dpi): the layout pass on the screen first, then page after page
// drawn from that layout and written into the PDF, as the print job's page
// loop does.  Two pieces: 200 bars of eighths over chords laid out one bar
// a line (20 pages, 5 with --quick), and a piece of 1,800 bars of 20 notes
// each (36,000 notes; 180 bars with --quick) laid out as the format fits
// them, printed whole.  Reports for each p50, p99 and max milliseconds per
// page (drawing and writing), the layout pass and the whole job, the file's
// size, and for the long piece the mean per page of its first and last
// tenth of pages (their ratio shows whether a page costs the same all
// through) and the whole, opened, laid out and printed, per page against
// the peer figure for such a piece: 87 ms a page (6.5 s for 75 pages).
// Never fails on timing, but exits 1 when a file
// is missing, has another number of pages than the renderer printed, or a
// page came out blank.
//   build/tests/score_print_benchmark [--quick]
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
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
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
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

// The peer figure a page for the long piece (see above).
constexpr double kPeerMsPerPage = 87.0;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A bar of eighths over chords of three in half notes.
void AddEighthsBar(std::vector<uint32_t>& words, std::vector<uint16_t>& data, int bar) {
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

// A bar of twenty notes: sixteen sixteenths over a chord of four in a
// whole note.
void AddSixteenthsBar(std::vector<uint32_t>& words, std::vector<uint16_t>& data, int bar) {
  auto note = [&](int tick, int key, int length) { bench::AddNoteCells(words, data, tick, key, length); };
  const int base = bar * 3840;
  for (int i = 0; i < 16; ++i) {
    const int tick = base + 240 * i;
    if (i == 0) {
      for (int k = 0; k < 4; ++k) note(tick, 40 + k * 4 + bar % 5, 3840);
    }
    note(tick, 64 + (i * 5 + bar) % 14, 240);
  }
}

struct Piece {
  const char* name;
  int bars;
  void (*addBar)(std::vector<uint32_t>&, std::vector<uint16_t>&, int);
  bool barALine;  // else the format's line fit
  int pages;      // the pages printed (0: all)
};

// Dark pixels of the page being printed, every eighth row and column.
long DarkPixels(host::HDC dc, int width, int height) {
  long n = 0;
  for (int y = 0; y < height; y += 8)
    for (int x = 0; x < width; x += 8) n += (host::GetPixel(dc, x, y) & 0xFF) < 0x80;
  return n;
}

double Mean(const std::vector<double>& v, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += v[i];
  return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

// Lays out and prints one piece into `folder`; false when it failed.
bool PrintPiece(const Piece& piece, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  GlobalFormatRef f = WorkingFormat();
  const uint8_t fit[2] = {f.LineFit(0), f.LineFit(1)};
  if (piece.barALine) {
    f.SetLineFit(0, 1);
    f.SetLineFit(1, 1);
  }
  f.StoreLayoutSlot(0);
  std::vector<uint32_t> words;
  std::vector<uint16_t> data;
  for (int b = 0; b < piece.bars; ++b) piece.addBar(words, data, b);
  const size_t notes = words.size() / 2;
  const auto openStart = Clock::now();
  const int32_t n = bench::ScoreSequenceOf(words, data, piece.bars);
  if (n <= 0 || StyleToSeq(4, n) != 1) return false;
  orvandel::testing::TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  const EditorWindowPtr w = window.address();
  bench::BuildScoreWindow(w, 5, 800, 600, true);
  // Set up: the window is no longer being opened.
  ScoreWindowRef(w).SetRefreshFlags(0);
  const double openSeconds = Seconds(openStart, Clock::now());

  const std::string target = (folder / (std::string(piece.name) + ".pdf")).string();
  // The screen the layout pass runs on.
  const host::HDC screen = host::CreateCompatibleDC(0);
  const host::HBITMAP screenBitmap = host::CreateBitmap(200, 200, 1, 32, nullptr);
  const host::HGDIOBJ previous = host::SelectObject(screen, screenBitmap);
  DrawingPort& port = Port();
  port.dc = screen;

  const host::HDC dc = host::CreateDC(nullptr, host::kPdfFilePrinterName, nullptr, nullptr);
  if (!dc) return false;
  PageRequest request;
  request.verticalResolution = static_cast<int16_t>(host::GetDeviceCaps(dc, host::LOGPIXELSY));
  request.horizontalResolution = static_cast<int16_t>(host::GetDeviceCaps(dc, host::LOGPIXELSX));
  request.right = host::GetDeviceCaps(dc, host::HORZRES);
  request.bottom = host::GetDeviceCaps(dc, host::VERTRES);
  request.firstPage = 1;
  request.lastPage = static_cast<int16_t>(piece.pages > 0 ? piece.pages : 32000);
  host::DOCINFO info;
  info.lpszDocName = "Score";
  info.lpszOutput = target.c_str();
  const auto jobStart = Clock::now();
  if (host::StartDoc(dc, &info) <= 0) return false;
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
  double checks = 0;
  int printed = 0;
  bool blank = false;
  for (int page = 1; page <= request.lastPage; ++page) {
    const auto start = Clock::now();
    if (host::StartPage(dc) <= 0) break;
    host::SelectClipRgn(dc, 0);
    SetPrintPageNumber(static_cast<int16_t>(page));
    PrintScoreWindowPage(w, dc, request);
    const auto drawn = Clock::now();
    // Not timed: whether the page has any ink.
    blank = blank || DarkPixels(dc, request.right, request.bottom) == 0;
    const auto written = Clock::now();
    checks += Seconds(drawn, written);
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
  const double total = Seconds(jobStart, Clock::now()) - checks;
  host::DeleteDC(dc);
  host::SelectObject(screen, previous);
  host::DeleteObject(screenBitmap);
  host::DeleteDC(screen);
  f.SetLineFit(0, fit[0]);
  f.SetLineFit(1, fit[1]);
  f.StoreLayoutSlot(0);

  const auto docs = host::PrintedDocuments();
  const uintmax_t bytes = fs::exists(target) ? fs::file_size(target) : 0;
  const bool ok = ended && printed > 0 && (piece.pages == 0 || printed == piece.pages) && !blank && bytes > 0 &&
                  !docs.empty() && docs.back().pageCount == printed;
  std::printf("score_print_benchmark: %s: %d bars, %zu notes, %d score pages into a PDF file (A4, 300 dpi)%s\n",
              piece.name, piece.bars, notes, printed, ok ? "" : " FAILED");
  if (!perPage.empty()) Report("ms per page", perPage);
  std::printf("  sequence and window %.3f s, layout pass %.3f s, job %.2f s (%.1f ms a page), file %ju bytes (%ju a page)\n",
              openSeconds, layoutSeconds, total, printed ? total * 1000.0 / printed : 0.0, bytes,
              printed ? bytes / static_cast<uintmax_t>(printed) : 0);
  if (piece.pages == 0 && perPage.size() >= 10) {
    const size_t tenth = perPage.size() / 10;
    const double first = Mean(perPage, 0, tenth), last = Mean(perPage, perPage.size() - tenth, perPage.size());
    const double whole = (openSeconds + total) * 1000.0 / printed;
    std::printf("  first tenth %.1f ms a page, last tenth %.1f ms (ratio %.2f); opened, laid out and printed "
                "%.1f ms a page = %.2f x the peer's %.0f ms\n",
                first, last, first > 0 ? last / first : 0.0, whole, whole / kPeerMsPerPage, kPeerMsPerPage);
  }
  return ok;
}

int Run(bool quick) {
  namespace fs = std::filesystem;
  InitMemory();
  if (!bench::NewScoreSong(32 * 1024 * 1024)) return 1;
  host::SetCupsForTesting([] { return std::vector<host::CupsDestination>{}; }, nullptr);
  EnsurePrintBlocks();
  InitPrintSettings();
  GlobalFormatRef f = WorkingFormat();
  for (int i = 0; i < 4; ++i) f.SetMargin(i, 201);
  const fs::path folder = fs::temp_directory_path() / ("orvandel-score-print-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const Piece pieces[] = {
      {"a bar a line", 200, AddEighthsBar, true, quick ? 5 : 20},
      {"the long piece", quick ? 180 : 1800, AddSixteenthsBar, false, 0},
  };
  bool ok = true;
  for (const Piece& piece : pieces) ok = PrintPiece(piece, folder) && ok;
  fs::remove_all(folder);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return RunWithQuickFlag(argc, argv, Run); }
