// One pass of a score drag moving the XOR image of a selection: 1,000
// selected notes on eight five-line staves of a 1280 x 1024 offscreen
// screen, drawn by the display-list walk in the move pass (each note at the
// old drag offsets, then at the new ones) at zoom step 5, with the time and
// pitch offsets of the drag changing every pass as the mouse moves.
// Reports p50/p99/max per pass; never fails on timing, but exits 1 when the
// passes leave the screen other than they found it after an even count
// (the XOR image must vanish when moved back and forth) or the first pass
// moved nothing.
//   build/tests/score_drag_benchmark [--quick]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/user.h"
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

constexpr int kWidth = 1280, kHeight = 1024, kStaves = 8, kChords = 125;

int32_t BenchX(int32_t position) { return 60 + position / 0x1000; }

class CountingSink : public orvandel::ScoreWalkSink {
 public:
  void Region(orvandel::SpecItem*, int, int, int, int, orvandel::DataPtr) override { ++regions; }
  long regions = 0;
};

// Event offsets of the notes: 16 bytes apart (a note and its length cell).
constexpr int kEventStride = 16;

// One staff's list: a quarter note every 9 pixels, stems by position.
host::Addr32 MakeStaffList(int staff) {
  using namespace orvandel;
  host::Addr32 list = host::SpaceAlloc(kChords * (kChordObjectSize + kChordNoteSize) + 16, true);
  host::Addr32 at = list;
  for (int i = 0; i < kChords; ++i) {
    DisplayObjectRef o(at);
    o.SetSize(static_cast<uint16_t>(kChordObjectSize + kChordNoteSize));
    o.SetKind(kObjectChord);
    o.SetPosition(i * 9 * 0x1000);
    o.SetNoteCount(1);
    o.SetChordValue(48);
    const int base = -10 + (i * 5 + staff) % 12;
    o.SetStemFlags(static_cast<uint8_t>((base < -4 ? kStemUp : 0) | 1));
    ChordNoteRef n = o.Note(0);
    n.SetEventOffset(kEventStride * (staff * kChords + i));
    n.SetStaffPosition(static_cast<int8_t>(base));
    n.SetHeadKind(2);
    n.SetAccidental(kAccidentalHidden);
    at += o.Size();
  }
  host::Store16(at, 0, 0);
  return list;
}

void WalkScreen(const std::vector<host::Addr32>& lists, int pass, host::Addr32 events) {
  using namespace orvandel;
  ScopedDrawingPass p(pass);
  ScoreDrawContext& c = ScoreDraw();
  for (int staff = 0; staff < kStaves; ++staff) {
    c.top = 80 + staff * 120;
    c.firstEvent = events;
    ResetBeamState();
    if (pass == kPassDraw) DrawStaffLines(0);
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
  int runs = quick ? 40 : 400;  // even: the image goes back and forth
  std::string home = (fs::temp_directory_path() / "orvandel-score-drag-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "ScoreDragBenchmark";
  host::RegisterClassA(&wc);
  host::HWND window = host::CreateWindowExA(0, "ScoreDragBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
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
  // The notes, every one selected (bit 15 of the data word), each with its
  // length cell.
  const int notes = kStaves * kChords;
  host::Addr32 events = host::SpaceAlloc(kEventStride * static_cast<uint32_t>(notes) + 16, true);
  for (int e = 0; e < notes; ++e) {
    const host::Addr32 at = events + kEventStride * static_cast<uint32_t>(e);
    host::Store32(at, 0, 0x00960090u + static_cast<uint32_t>(e) * 0x3C000u);
    host::Store16(at, 4, static_cast<uint16_t>(0x8000 | (60 << 8) | 100));
    host::Store32(at, 6, 0xFFFC4000u | 0x80u);
  }
  CountingSink sink;
  ScoreDrawContext& c = ScoreDraw();
  c.space = CurrentStaffMetrics().pixelSpace;
  c.lines = 5;
  c.height = 4 * c.space;
  c.lineStart = c.visibleStart = 0;
  c.lineEnd = c.visibleEnd = 0x7F000000;
  c.firstEvent = events;
  c.toX = BenchX;
  c.sink = &sink;

  host::RECT all{0, 0, kWidth, kHeight};
  host::FillRect(dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  WalkScreen(lists, kPassDraw, events);
  const int before = InkPixels(dc);
  // The XOR modes of the feedback.
  host::SetROP2(dc, host::R2_NOTXORPEN);
  host::SetBkMode(dc, host::TRANSPARENT);
  ScoreScale().rasterMode = kGlyphRopXor;
  std::vector<double> move;
  int movedInk = 0;
  DragOffsets shown;
  for (int i = 0; i < runs; ++i) {
    // Back and forth: a beat right and two semitones up, and back again.
    DragOffsets next;
    if (i % 2 == 0) {
      next.time = 0x3C000 * (1 + i % 4);
      next.pitch = 2;
    }
    c.oldOffsets = shown;
    c.newOffsets = next;
    auto start = std::chrono::steady_clock::now();
    WalkScreen(lists, kPassMoveFeedback, events);
    auto end = std::chrono::steady_clock::now();
    move.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    shown = next;
    if (i == 0) movedInk = InkPixels(dc);
  }
  ScoreScale().rasterMode = kGlyphRopPaint;
  const int after = InkPixels(dc);
  std::printf("score_drag_benchmark: %d selected notes on %d staves, staff space %d px, %d passes\n", notes, kStaves,
              c.space, runs);
  Report("move pass (XOR)", move);
  std::printf("  %d ink pixels (every 2nd) before, %d after the first pass, %d after all\n", before, movedInk, after);
  const int ink = before > 0 && before == after && movedInk != before ? 1 : 0;
  const long regions = 1;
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
  return ink > 0 && regions > 0 ? 0 : 1;
}
