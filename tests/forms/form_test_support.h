// Shared pieces of the form-engine tests: a clean walk state per test, a
// drawing port over a 32-bit canvas, a record of the alerts shown and of the
// end items a walk reached.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/color_records.h"
#include "forms/field_values.h"
#include "forms/form_walker.h"
#include "forms/mouse_input.h"
#include "forms/screen_port.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "platform/alerts.h"
#include "platform/drawing_port.h"
#include "tests/forms/walk_pointers.h"

namespace orvandel::testing {

// A 32-bit top-down canvas selected into a memory DC, made the drawing port.
class PortCanvas {
 public:
  PortCanvas(int w, int h) : width_(w), height_(h) {
    dc_ = host::CreateCompatibleDC(0);
    std::vector<uint8_t> info(sizeof(host::BITMAPINFOHEADER) + 16, 0);
    auto* bmi = reinterpret_cast<host::BITMAPINFO*>(info.data());
    bmi->bmiHeader.biSize = 40;
    bmi->bmiHeader.biWidth = w;
    bmi->bmiHeader.biHeight = -h;
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bitmap_ = host::CreateDIBSection(dc_, bmi, host::DIB_RGB_COLORS, &p, 0, 0);
    bits_ = static_cast<uint32_t*>(p);
    previous_ = host::SelectObject(dc_, bitmap_);
    Fill(0x00FFFFFF);
    Port().dc = dc_;
  }
  ~PortCanvas() {
    Port().dc = 0;
    host::SelectObject(dc_, previous_);
    host::DeleteObject(bitmap_);
    host::DeleteDC(dc_);
  }
  PortCanvas(const PortCanvas&) = delete;
  PortCanvas& operator=(const PortCanvas&) = delete;

  host::HDC dc() const { return dc_; }
  uint32_t At(int x, int y) const { return bits_[y * width_ + x] & 0x00FFFFFF; }
  void Fill(uint32_t pixel) {
    for (int i = 0; i < width_ * height_; ++i) bits_[i] = pixel;
  }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out(bits_, bits_ + width_ * height_);
    for (uint32_t& p : out) p &= 0x00FFFFFF;
    return out;
  }
  // Pixels of the box that are not white.
  int InkIn(int x, int y, int w, int h) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += At(i, j) != 0x00FFFFFF;
    return n;
  }

 private:
  int width_, height_;
  host::HDC dc_ = 0;
  host::HBITMAP bitmap_ = 0;
  host::HGDIOBJ previous_ = 0;
  uint32_t* bits_ = nullptr;
};

inline std::vector<std::string>& AlertsShown() {
  static std::vector<std::string> alerts;
  return alerts;
}
inline int RecordAlert(int, const std::string& text) {
  AlertsShown().push_back(text);
  return 1;
}

// One end item a walk reached.
struct Visit {
  SpecItem* item;
  int x, y, w, h;
  DataPtr data;
};
inline std::vector<Visit>& Visits() {
  static std::vector<Visit> visits;
  return visits;
}
inline int RecordEndItem(SpecItem* item, int x, int y, DataPtr data) {
  Visits().push_back(Visit{item, x, y, Walk().w, Walk().h, data});
  return 0;
}

// Every test starts from the program's start state with a 640 x 480 port.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWalkContextForTesting();
    ResetFieldValuesForTesting();
    ResetColorStacks();
    ResetDrawingPortForTesting();
    SetPortRect(0, 0, 640, 480);
    ClipToPort();
    Input() = InputState{};
    AlertsShown().clear();
    Visits().clear();
    SetAlertObserver(&RecordAlert);
  }
  void TearDown() override {
    SetAlertObserver(nullptr);
    SetMousePollRoutine(nullptr);
    ResetDrawingPortForTesting();
    // The forms a test walked are its own and go with it.
    ForgetWalkPointers();
  }

  // Walks `root` as the form in the mode inside the current clip, recording
  // the end items.
  static int WalkTree(SpecItem* root, int16_t mode, DataPtr data = nullptr) {
    Walk().formRoot = root;
    FormData() = data;
    return WalkCurrentForm(SpecRecursion, RecordEndItem, mode);
  }
};

}  // namespace orvandel::testing
