// Shared pieces of the widget drawing tests: a port window whose clip is the
// whole window, distinct text and background colours, the widget state back
// to its start, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "forms/bitmap_skins.h"
#include "forms/color_records.h"
#include "forms/walk_clip.h"
#include "platform/boxed_text.h"
#include "platform/knob_drawing.h"
#include "platform/widget_rendering.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {

class WidgetTest : public DrawingTest {
 protected:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 240;

  void SetUp() override {
    DrawingTest::SetUp();
    ResetWidgets();
    OpenPortWindow(kWidth, kHeight, 32);
    ClipTo(0, 0, kWidth, kHeight);
    Walk().drawing = 1;
    SetFontSize(2);
  }
  void TearDown() override {
    ResetWidgets();
    DrawingTest::TearDown();
  }
  static void ResetWidgets() {
    ResetBoxedTextForTesting();
    ClearRecordedBitmapDraws();
    SolidGlyphFlag() = 0;
    LightShadowFlag() = 0;
    ControlObjectColor() = nullptr;
    FlatControlDrawing() = false;
  }
  static void ClipTo(int x, int y, int w, int h) {
    Walk().clipLeft = x;
    Walk().clipTop = y;
    Walk().clipRight = x + w;
    Walk().clipBottom = y + h;
    ApplyClip();
  }
  // Text black on a blue background, so that erased pixels differ from the
  // white of untouched ones.
  void UseDistinctColours() {
    SetTextColorRgb(kPaletteBlack);
    SetBackColorRgb(0x02000000u | Rgb(0, 0, 255));
    back_ = Shown(Rgb(0, 0, 255));
  }
  static void Clear() {
    host::RECT all{0, 0, kWidth, kHeight};
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  }
  // The pixels of a box as one string per row (for comparing two drawings).
  static std::string Snapshot(int x, int y, int w, int h) {
    std::string out;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) out += Pixel(i, j) == 0x00FFFFFF ? '.' : Pixel(i, j) == 0 ? '#' : 'o';
      out += '\n';
    }
    return out;
  }
  // The rightmost column with ink in the rows, or -1.
  static int RightmostInk(int x, int y, int w, int h) {
    for (int i = x + w - 1; i >= x; --i)
      for (int j = y; j < y + h; ++j)
        if (Pixel(i, j) != 0x00FFFFFF) return i;
    return -1;
  }
  static int CountColour(int x, int y, int w, int h, host::COLORREF colour) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += Pixel(i, j) == colour;
    return n;
  }

  host::COLORREF back_ = 0;
};

}  // namespace orvandel::testing
