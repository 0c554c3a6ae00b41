#include "host/gdi/syscolor.h"

#include <array>

#include "host/gdi/gdi_object.h"

namespace host {
namespace {

struct SysColors {
  std::array<COLORREF, kSysColorCount> colors{};
  std::array<HBRUSH, kSysColorCount> brushes{};
  SysColors() {
    const COLORREF values[kSysColorCount] = {
        RGB(192, 192, 192),  // scroll bar
        RGB(0, 128, 128),    // desktop
        RGB(0, 0, 128),      // active caption
        RGB(128, 128, 128),  // inactive caption
        RGB(192, 192, 192),  // menu
        RGB(255, 255, 255),  // window
        RGB(0, 0, 0),        // window frame
        RGB(0, 0, 0),        // menu text
        RGB(0, 0, 0),        // window text
        RGB(255, 255, 255),  // caption text
        RGB(192, 192, 192),  // active border
        RGB(192, 192, 192),  // inactive border
        RGB(128, 128, 128),  // application workspace
        RGB(0, 0, 128),      // highlight
        RGB(255, 255, 255),  // highlight text
        RGB(192, 192, 192),  // button face
        RGB(128, 128, 128),  // button shadow
        RGB(128, 128, 128),  // grey text
        RGB(0, 0, 0),        // button text
        RGB(192, 192, 192),  // inactive caption text
        RGB(255, 255, 255),  // button highlight
        RGB(0, 0, 0),        // 3-D dark shadow
        RGB(223, 223, 223),  // 3-D light
        RGB(0, 0, 0),        // tooltip text
        RGB(255, 255, 225),  // tooltip background
        RGB(180, 180, 180),  // (unused slot)
        RGB(0, 0, 255),      // hot-tracked item
        RGB(16, 132, 208),   // active caption gradient
        RGB(181, 181, 181),  // inactive caption gradient
        RGB(49, 106, 197),   // menu highlight
        RGB(236, 233, 216),  // menu bar
    };
    for (int i = 0; i < kSysColorCount; ++i) colors[size_t(i)] = values[i];
  }
};

SysColors& Sys() {
  static SysColors s;
  return s;
}

HBRUSH MakeBrush(COLORREF c) {
  auto b = std::make_shared<BrushObject>();
  b->brush.lbStyle = BS_SOLID;
  b->brush.lbColor = c;
  b->stock = true;  // system colour brushes are never deleted
  return AddGdiObject(b);
}

}  // namespace

DWORD GetSysColor(int index) {
  GdiLock lock(GdiMutex());
  if (index < 0 || index >= kSysColorCount) return 0;
  return Sys().colors[size_t(index)];
}

HBRUSH GetSysColorBrush(int index) {
  GdiLock lock(GdiMutex());
  if (index < 0 || index >= kSysColorCount) return 0;
  HBRUSH& b = Sys().brushes[size_t(index)];
  if (!b) b = MakeBrush(Sys().colors[size_t(index)]);
  return b;
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!indexes || !colors))) return FALSE;
  GdiLock lock(GdiMutex());
  for (int i = 0; i < count; ++i) {
    int index = indexes[i];
    if (index < 0 || index >= kSysColorCount) continue;
    Sys().colors[size_t(index)] = colors[i];
    // The brush keeps its handle and takes the new colour.
    if (auto b = GetGdi<BrushObject>(Sys().brushes[size_t(index)])) b->brush.lbColor = colors[i];
  }
  return TRUE;
}

}  // namespace host
