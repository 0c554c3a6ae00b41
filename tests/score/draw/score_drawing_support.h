// Shared pieces of the score drawing tests: a drawing port on a window
// (tests/platform/drawing_test_support.h) with the score's scale state and
// symbol sets fresh, an offscreen surface of any size made the port's, and
// a glyph record read back as pixels relative to its anchor.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "forms/walk_context.h"
#include "host/gdi/bitmap.h"
#include "host/gdi/dc.h"
#include "host/gdi/surface.h"
#include "host/mem/address_space.h"
#include "platform/bitmap_drawing.h"
#include "platform/drawing_port.h"
#include "platform/preferences.h"
#include "score/draw/glyph_drawing.h"
#include "score/model/symbol_sets.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {

class ScoreDrawingTest : public DrawingTest {
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 360;

 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    Preferences().SetCoarseScoreCurves(false);
    OpenPortWindow(kWidth, kHeight, 32);
    SetWalkClip(0, 0, kWidth, kHeight);
  }
  void TearDown() override {
    LeaveOffscreen();
    Preferences().SetCoarseScoreCurves(false);
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    DrawingTest::TearDown();
  }

  static void SetWalkClip(int left, int top, int right, int bottom) {
    Walk().clipLeft = left;
    Walk().clipTop = top;
    Walk().clipRight = right;
    Walk().clipBottom = bottom;
  }
  static void Clear(int w = kWidth, int h = kHeight) {
    host::RECT all{0, 0, w, h};
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  }
  // Pixel staff space s at staff size 0 (32 layout units) and 100 %.
  static void UsePixelSpace(int s) {
    SetScoreResolution(s * 32);
    SetStaffSizeMetrics(0);
  }

  // A white surface of w x h made the port's DC until LeaveOffscreen.
  void EnterOffscreen(int w, int h) {
    LeaveOffscreen();
    windowDc_ = Port().dc;
    offscreenDc_ = host::CreateCompatibleDC(windowDc_);
    bitmap_ = host::CreateCompatibleBitmap(windowDc_, w, h);
    previous_ = host::SelectObject(offscreenDc_, bitmap_);
    Port().dc = offscreenDc_;
    Clear(w, h);
  }
  void LeaveOffscreen() {
    if (!offscreenDc_) return;
    Port().dc = windowDc_;
    host::SelectObject(offscreenDc_, previous_);
    host::DeleteDC(offscreenDc_);
    host::DeleteObject(bitmap_);
    offscreenDc_ = 0;
  }
  std::shared_ptr<host::Surface> OffscreenSurface() const { return host::SurfaceOfDC(offscreenDc_); }

  // The ink of a glyph record at (x, y) from its anchor, unscaled.
  static bool RecordInk(host::Addr32 record, int x, int y) {
    IconRecordView v(host::HostPtr(record));
    int i = x - v.OffsetX(), j = y - v.OffsetY();
    if (i < 0 || j < 0 || i >= v.Width() || j >= v.Rows()) return false;
    const uint8_t* row = v.Image() + static_cast<ptrdiff_t>(j) * v.WordsPerRow() * 2;
    return !(row[i / 8] & (0x80 >> (i % 8)));
  }


 private:
  host::HDC windowDc_ = 0;
  host::HDC offscreenDc_ = 0;
  host::HBITMAP bitmap_ = 0;
  host::HGDIOBJ previous_ = 0;
};

}  // namespace orvandel::testing
