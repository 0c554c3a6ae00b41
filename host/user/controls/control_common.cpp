/*
 * Gives the control procedures their common helpers: finding a window's style and client area,
 * notifying, choosing colours and fonts, measuring text and moving text to and from the 32-bit
 * space. Notifications and colour requests both go to the window NotifyTarget picks. Nothing is
 * kept between calls; window records are looked up by handle each time.
 */
#include "host/user/controls/control_common.h"

#include <algorithm>
#include <cstring>

#include "host/gdi/dc.h"
#include "host/gdi/font.h"
#include "host/gdi/objects.h"
#include "host/gdi/syscolor.h"
#include "host/gdi/text.h"
#include "host/kernel/text_case.h"
#include "host/mem/address_space.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"

namespace host::controls {

DWORD StyleOf(HWND hwnd) {
  auto w = wm::Get(hwnd);
  return w ? w->style : 0;
}

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

RECT ClientRectOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

HWND NotifyTarget(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return 0;
  if (w->style & WS_CHILD) return w->parent;
  return w->owner;
}

// SendMessageA returns only after the parent has handled the message, and the parent may destroy
// the control meanwhile, so a caller that goes on must check wm::Get first.
void NotifyParent(HWND hwnd, WORD code) {
  HWND target = NotifyTarget(hwnd);
  if (!target) return;
  auto id = static_cast<WORD>(GetDlgCtrlID(hwnd));
  SendMessageA(target, WM_COMMAND, MAKELONG(id, code), static_cast<LPARAM>(hwnd));
}

HBRUSH ControlColors(HWND hwnd, HDC dc, UINT msg, int textColor, int backColor) {
  SetTextColor(dc, GetSysColor(textColor));
  SetBkColor(dc, GetSysColor(backColor));
  HWND target = NotifyTarget(hwnd);
  HBRUSH brush = 0;
  if (target) brush = static_cast<HBRUSH>(SendMessageA(target, msg, static_cast<WPARAM>(dc), static_cast<LPARAM>(hwnd)));
  if (!brush || GetObjectType(brush) != OBJ_BRUSH) {
    // The parent may have changed the DC's colours without answering a usable brush, so both are
    // set again.
    SetTextColor(dc, GetSysColor(textColor));
    SetBkColor(dc, GetSysColor(backColor));
    brush = GetSysColorBrush(backColor);
  }
  return brush;
}

HFONT FontOrDefault(HFONT font, int fallback) {
  if (font && GetObjectType(font) == OBJ_FONT) return font;
  return static_cast<HFONT>(GetStockObject(fallback));
}

SIZE FontCellSize(HFONT font) {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  FontHeights heights;
  GetFontHeights(dc, &heights);
  LONG average = GetAverageCharWidth(dc);
  // The old font goes back first, so the DC is not deleted with the caller's font still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{average, heights.height};
}

int TextWidth(HDC dc, std::string_view text) {
  if (text.empty()) return 0;
  SIZE s;
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &s);
  return s.cx;
}

std::string TextParam(LPARAM lParam, uint32_t limit) { return TextAt(static_cast<Addr32>(lParam), limit); }

LRESULT CopyTextOut(const std::string& text, Addr32 addr, uint32_t size) {
  if (size == 0 || !InSpace(addr, size)) return 0;
  // Leaves room for the zero: with size 4, "hello" is cut to "hel" and 3 is answered.
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(HostPtr(addr), text.data(), n);
  HostPtr(addr)[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT CopyTextUnbounded(const std::string& text, Addr32 addr) {
  // Counts the terminating zero too: a text of 5 needs 6 bytes in the space.
  if (!InSpace(addr, static_cast<uint32_t>(text.size() + 1))) return -1;
  std::memcpy(HostPtr(addr), text.data(), text.size());
  HostPtr(addr)[text.size()] = 0;
  return static_cast<LRESULT>(text.size());
}

int CompareNoCase(std::string_view a, std::string_view b) { return CompareNoCase1252(a, b); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace host::controls
