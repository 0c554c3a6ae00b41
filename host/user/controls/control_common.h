// Pieces every control class shares: its record, notifications to the
// parent, colours asked of the parent, fonts, texts in the 32-bit space.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/types.h"
#include "host/user/controls.h"
#include "host/user/paint.h"
#include "host/user/window_state.h"

namespace host::controls {

// The record of a control: what every class keeps, the rest per class.
struct ControlBase : wm::ControlState {
  HFONT font = 0;  // WM_SETFONT; 0: the class's default font
};

// The record of class T in a window, or null (another class, or not made yet).
template <class T>
std::shared_ptr<T> StateOf(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return nullptr;
  return std::dynamic_pointer_cast<T>(w->control);
}

// Makes the record of class T for a window (on WM_NCCREATE).
template <class T>
std::shared_ptr<T> MakeState(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return nullptr;
  auto s = std::make_shared<T>();
  w->control = s;
  return s;
}

DWORD StyleOf(HWND hwnd);
// Answers WM_PAINT: paints the control between BeginPaint and EndPaint.
template <typename PaintFn>
LRESULT PaintControl(HWND hwnd, PaintFn paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) paint(dc);
  EndPaint(hwnd, &ps);
  return 0;
}
LONG Width(const RECT& r);
LONG Height(const RECT& r);
RECT ClientRectOf(HWND hwnd);

// The window that gets a control's notifications: its parent (for a child)
// or its owner (for a popup such as a combo box's list).
HWND NotifyTarget(HWND hwnd);
// WM_COMMAND (id, code) to the parent.
void NotifyParent(HWND hwnd, WORD code);

// Sets the system colours for `textColor` and `backColor` on the DC, asks
// the parent with `msg` (WM_CTLCOLOR*) and answers its brush, or the
// system brush of `backColor` when it answers 0.
HBRUSH ControlColors(HWND hwnd, HDC dc, UINT msg, int textColor, int backColor);

// The font to draw with: the one set by WM_SETFONT, else `fallback` (a
// stock font index).
HFONT FontOrDefault(HFONT font, int fallback);
// The height of a line of the font (tmHeight) and its average width.
SIZE FontCellSize(HFONT font);
// The width of a text in a font.
int TextWidth(HDC dc, std::string_view text);

// A text given by address in lParam (null address: empty).
std::string TextParam(LPARAM lParam, uint32_t limit = 0x100000);
// Copies a text into a caller's buffer at `addr` of `size` bytes (with the
// terminating zero; nothing when size is 0); answers the characters copied.
LRESULT CopyTextOut(const std::string& text, Addr32 addr, uint32_t size);
// Copies a text into a buffer of unknown size (as LB_GETTEXT does): answers
// the length, or LB_ERR when the buffer does not lie in the space.
LRESULT CopyTextUnbounded(const std::string& text, Addr32 addr);

// Compares two texts without regard to case (Windows-1252 letters).
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace host::controls
