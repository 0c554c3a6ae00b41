// The fixture of the display-list drawing tests: a window port, a display
// list and event cells in the 32-bit space, and the drawing context of a
// five-line staff at y 80 whose positions are pixels right of x 20, with a
// sink that records regions and band hits.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/layout/current_staff.h"
#include "score/model/global_format.h"
#include "song/event_cells.h"
#include "tests/score/draw/score_drawing_support.h"

namespace orvandel::testing {

struct RecordedRegion {
  SpecItem* descriptor;
  int x, y, w, h;
  DataPtr data;
};

class RecordingSink : public ScoreWalkSink {
 public:
  void Region(SpecItem* descriptor, int x, int y, int w, int h, DataPtr data) override {
    regions.push_back({descriptor, x, y, w, h, data});
  }
  void InsideBand(DataPtr data) override { band.push_back(data); }
  void NearestCandidate(DataPtr data, int x, int y, int w, int h) override {
    nearest.push_back({nullptr, x, y, w, h, data});
  }
  std::vector<RecordedRegion> regions;
  std::vector<DataPtr> band;
  std::vector<RecordedRegion> nearest;
};

// Positions are pixels right of x = 20 in these tests.
inline int32_t TestX(int32_t position) { return 20 + position; }

class DisplayListDrawingTest : public ScoreDrawingTest {
 protected:
  void SetUp() override {
    ScoreDrawingTest::SetUp();
    ResetScoreDrawingForTesting();
    ResetBeamState();
    // No staff selected: no event span bounds the test's cells.
    LoadCurrentStaff(CurrentStaffState{});
    InitExtendedLayout(WorkingFormat());
    list_ = host::SpaceAlloc(4096, true);
    events_ = host::SpaceAlloc(256, true);
    write_ = list_;
    ScoreDrawContext& c = ScoreDraw();
    c.firstEvent = events_;
    c.lineStart = 0;
    c.lineEnd = 400;
    c.visibleStart = 0;
    c.visibleEnd = 400;
    c.toX = TestX;
    c.sink = &sink_;
    UseZoomStep(5);
  }
  void TearDown() override {
    ResetScoreDrawingForTesting();
    ResetBeamState();
    LoadCurrentStaff(CurrentStaffState{});
    host::SpaceFree(list_);
    host::SpaceFree(events_);
    FreeWorkingFormatForTesting();
    ScoreDrawingTest::TearDown();
  }

  // The scale of a zoom step at staff size 10, and a five-line staff at y 80.
  static int UseZoomStep(int step) {
    SetScoreResolution(ZoomStepPpi(step));
    SetStaffSizeMetrics(10);
    int s = CurrentStaffMetrics().pixelSpace;
    SetStaff(80, s, 5);
    return s;
  }
  static void SetStaff(int top, int s, int lines) {
    ScoreDrawContext& c = ScoreDraw();
    c.top = top;
    c.space = s;
    c.lines = lines;
    c.height = (lines - 1) * s;
  }
  // Appends a cleared object (size word, kind, position) at the write
  // position.
  DisplayObjectRef Add(uint8_t kind, uint16_t size, int32_t position) {
    for (uint32_t i = 0; i < size; ++i) host::Store8(write_, i, 0);
    DisplayObjectRef o(write_);
    o.SetSize(size);
    o.SetKind(kind);
    o.SetPosition(position);
    write_ += size;
    host::Store16(write_, 0, 0);
    return o;
  }
  DisplayObjectRef AddChord(int32_t position, int32_t event, uint8_t beams = 0) {
    DisplayObjectRef o = Add(kObjectChord, kChordObjectSize + kChordNoteSize, position);
    o.SetNoteCount(1);
    o.SetBeamCounts(beams);
    o.Note(0).SetEventOffset(event);
    return o;
  }
  DisplayObjectRef AddRest(int32_t position, uint8_t value) {
    DisplayObjectRef o = Add(kObjectRest, kRestObjectSize, position);
    o.SetRestValue(value);
    return o;
  }
  void Select(int32_t offset) { SetCellSelected(events_ + static_cast<uint32_t>(offset), true); }

  static bool Ink(int x, int y) { return Pixel(x, y) != 0x00FFFFFF; }
  static std::vector<host::COLORREF> Snapshot(int w, int h) {
    std::vector<host::COLORREF> all;
    all.reserve(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) all.push_back(Pixel(x, y));
    return all;
  }

  host::Addr32 list_ = 0, events_ = 0, write_ = 0;
  RecordingSink sink_;
};

}  // namespace orvandel::testing
