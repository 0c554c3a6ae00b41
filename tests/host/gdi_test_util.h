// Small helpers shared by the drawing-layer tests.
#pragma once

#include <cstdint>
#include <vector>

#include "host/gdi.h"

namespace host::gditest {

// A 32-bit top-down DIB section selected into a fresh memory DC.
struct DibCanvas {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  HGDIOBJ previous = 0;
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  DibCanvas(int w, int h, int bitCount = 32) : width(w), height(h) {
    dc = CreateCompatibleDC(0);
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader.biSize = 40;
    bmi->bmiHeader.biWidth = w;
    bmi->bmiHeader.biHeight = -h;
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = WORD(bitCount);
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &p, 0, 0);
    bits = static_cast<uint32_t*>(p);
    previous = SelectObject(dc, bitmap);
  }
  ~DibCanvas() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;
  // 0x00RRGGBB as stored in a 32-bit DIB.
  uint32_t& At(int x, int y) { return bits[y * width + x]; }
  void Fill(uint32_t pixel) {
    for (int i = 0; i < width * height; ++i) bits[i] = pixel;
  }
};

}  // namespace host::gditest
