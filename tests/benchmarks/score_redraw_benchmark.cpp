// A full redraw of a 1280 x 1024 offscreen screen of dense notation: eight
// five-line staves of beamed eighths (some tied, some with a staccato) and
// three-note chords with accidentals, ledger lines and stems, walked by the
// display-list drawing at zoom step 5,
// and the hit-region walk (pass 0) of the same screen beside it; then the
// same redraw with the glyphs drawn from their records anew (no cache of
// their drawn images), in turns with the cached one, for the ratio.
// Reports p50/p99/max per walk; never fails on timing, but exits 1 when the
// redraw draws no ink, the hit walk finds no note region, or the two
// redraws differ in a pixel.
//   build/tests/score_redraw_benchmark [--quick]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/gdi/surface.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/user.h"
#include "platform/bitmap_drawing.h"
#include "platform/drawing_port.h"
#include "platform/window_port.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/layout/display_object.h"
#include "score/model/global_format.h"
#include "score/model/symbol_sets.h"
#include "tests/benchmarks/run_figures.h"

namespace {

constexpr int kWidth = 1280, kHeight = 1024, kStaves = 8, kChords = 56;

int32_t BenchX(int32_t position) { return 60 + position; }

class CountingSink : public orvandel::ScoreWalkSink {
 public:
  void Region(orvandel::SpecItem*, int, int, int, int, orvandel::DataPtr) override { ++regions; }
  long regions = 0;
};

// Event offsets of the notes: 16 bytes apart, so that a note's symbol cell
// (6 bytes behind it) has its own place.
constexpr int kEventStride = 16;

// One staff's list: chords every 21 pixels, eighths in beamed pairs (the
// second of a pair tied from the first every other time, the first with a
// staccato) and chords of three with an accidental, some below the staff.
host::Addr32 MakeStaffList(int staff) {
  using namespace orvandel;
  host::Addr32 list =
      host::SpaceAlloc(kChords * (kChordObjectSize + 3 * kChordNoteSize + kChordSymbolSize) + 16, true);
  host::Addr32 at = list;
  uint8_t pairStem = 0;
  for (int i = 0; i < kChords; ++i) {
    int notes = i % 3 == 2 ? 3 : 1;
    int symbols = i % 3 == 0 ? 1 : 0;
    DisplayObjectRef o(at);
    o.SetSize(static_cast<uint16_t>(kChordObjectSize + kChordNoteSize * notes + kChordSymbolSize * symbols));
    o.SetKind(kObjectChord);
    o.SetPosition(i * 21);
    o.SetNoteCount(static_cast<uint8_t>(notes));
    o.SetChordValue(notes == 3 ? 64 : 56);
    int base = -12 + (i * 5 + staff) % 14;
    // A pair shares the first chord's stem direction.
    if (i % 3 == 0) pairStem = base < -4 ? kStemUp : 0;
    o.SetStemFlags(static_cast<uint8_t>((notes == 3 ? (base < -4 ? kStemUp : 0) : pairStem) | 1));
    o.SetBeamCounts(i % 3 == 0 ? 0x01 : i % 3 == 1 ? 0x10 : 0);
    o.SetSymbolCount(static_cast<uint8_t>(symbols));
    for (int k = 0; k < notes; ++k) {
      ChordNoteRef n = o.Note(k);
      n.SetEventOffset(kEventStride * (i * 3 + k));
      n.SetStaffPosition(static_cast<int8_t>(base + 2 * k));
      n.SetHeadKind(static_cast<uint8_t>(i % 6 == 1 ? 0x82 : 2));
      n.SetAccidental(k == 1 ? 1 : kAccidentalHidden);
      n.SetAccidentalColumn(12);
    }
    if (symbols) {
      o.Symbol(0).SetEventOffset(kEventStride * i * 3);
      o.Symbol(0).SetCellOffset(6);
    }
    at += o.Size();
  }
  host::Store16(at, 0, 0);
  return list;
}

void WalkScreen(const std::vector<host::Addr32>& lists, int pass) {
  using namespace orvandel;
  ScopedDrawingPass p(pass);
  ScoreDrawContext& c = ScoreDraw();
  for (int staff = 0; staff < kStaves; ++staff) {
    c.top = 80 + staff * 120;
    ResetBeamState();
    DrawStaffLines(0);
    for (DisplayObjectRef o(lists[static_cast<size_t>(staff)]); o.Size() != 0; o = o.Next()) DrawDisplayObject(o);
  }
}

int InkPixels(host::HDC dc) {
  int n = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) n += (host::GetPixel(dc, x, y) & 0x00FFFFFF) != 0x00FFFFFF;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace orvandel;
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  int runs = quick ? 20 : 200;
  std::string home = (fs::temp_directory_path() / "orvandel-score-redraw-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "ScoreRedrawBenchmark";
  host::RegisterClassA(&wc);
  host::HWND window = host::CreateWindowExA(0, "ScoreRedrawBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
                                            64, 64, 0, 0, 0, 0);
  SavedWindowPort saved = EnterWindowPort(nullptr, window, 32);
  host::HDC windowDc = Port().dc;
  host::HDC dc = host::CreateCompatibleDC(windowDc);
  host::HBITMAP bitmap = host::CreateCompatibleBitmap(windowDc, kWidth, kHeight);
  host::HGDIOBJ previous = host::SelectObject(dc, bitmap);
  Port().dc = dc;
  IndexAllSymbolSets();
  InitExtendedLayout(WorkingFormat());
  SetScoreResolution(ZoomStepPpi(5));
  SetStaffSizeMetrics(10);
  WorkingFormat().SetChordMeasure(0, 2);  // the beam slopes of a new song
  WorkingFormat().SetChordMeasure(1, 4);
  WorkingFormat().SetChordMeasure(2, 4);
  Walk().clipRight = kWidth;
  Walk().clipBottom = kHeight;

  std::vector<host::Addr32> lists;
  for (int staff = 0; staff < kStaves; ++staff) lists.push_back(MakeStaffList(staff));
  host::Addr32 events = host::SpaceAlloc(kEventStride * 3 * kChords + 16, true);
  // The staccato cells (attribute cell 0x85, symbol 3) behind each note.
  for (int e = 0; e < 3 * kChords; ++e) host::Store32(events, kEventStride * static_cast<uint32_t>(e) + 6, 0x85000003u);
  CountingSink sink;
  ScoreDrawContext& c = ScoreDraw();
  c.space = CurrentStaffMetrics().pixelSpace;
  c.lines = 5;
  c.height = 4 * c.space;
  c.lineStart = c.visibleStart = 0;
  c.lineEnd = c.visibleEnd = kWidth - 80;
  c.firstEvent = events;
  c.toX = BenchX;
  c.sink = &sink;

  host::RECT all{0, 0, kWidth, kHeight};
  std::vector<double> draw, hit;
  for (int i = 0; i < runs; ++i) {
    host::FillRect(dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
    auto start = std::chrono::steady_clock::now();
    WalkScreen(lists, kPassDraw);
    auto mid = std::chrono::steady_clock::now();
    WalkScreen(lists, kPassRegions);
    auto end = std::chrono::steady_clock::now();
    draw.push_back(std::chrono::duration<double, std::milli>(mid - start).count());
    hit.push_back(std::chrono::duration<double, std::milli>(end - mid).count());
  }
  int ink = InkPixels(dc);

  // Cached and uncached glyph images in turns, each screen checked against
  // the other.
  host::PixelBuffer cachedPixels, freshPixels;
  std::vector<double> cached, fresh;
  for (int i = 0; i < runs / 2; ++i) {
    for (bool useCache : {true, false}) {
      SetIconImageCacheForTesting(useCache);
      if (useCache) WalkScreen(lists, kPassDraw);  // the cache filled again
      host::FillRect(dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
      auto start = std::chrono::steady_clock::now();
      WalkScreen(lists, kPassDraw);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      (useCache ? cached : fresh).push_back(ms);
      if (i == 0) (useCache ? cachedPixels : freshPixels) = host::SurfaceOfDC(dc)->pixels;
    }
  }
  SetIconImageCacheForTesting(true);
  const bool same = cachedPixels == freshPixels;
  std::printf("score_redraw_benchmark: %d staves x %d chords, staff space %d px, %d runs\n", kStaves, kChords,
              c.space, runs);
  Report("full redraw", draw);
  Report("hit-region walk", hit);
  std::printf("  %d ink pixels (every 2nd), %ld regions per hit walk\n", ink, sink.regions / runs);
  Report("redraw, cached glyphs", cached);
  Report("redraw, fresh glyphs", fresh);
  std::printf("  fresh / cached p50 %.2f; the two screens %s\n", Percentile(fresh, 0.5) / Percentile(cached, 0.5),
              same ? "are the same" : "DIFFER");

  for (host::Addr32 l : lists) host::SpaceFree(l);
  host::SpaceFree(events);
  Port().dc = windowDc;
  host::SelectObject(dc, previous);
  host::DeleteObject(bitmap);
  host::DeleteDC(dc);
  LeaveWindowPort(saved);
  host::DestroyWindow(window);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return ink > 0 && sink.regions > 0 && same ? 0 : 1;
}
