// The caret: one for the program, owned by one window, drawn by the owner's
// painting as an inverted rectangle.
#include <atomic>

#include "host/gdi/shapes.h"
#include "host/kernel/errors.h"
#include "host/user/controls.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// The single caret's record. An owner of 0 means that no caret exists, and destroying it resets
// all fields.
struct Caret {
  HWND owner = 0;
  int width = 0;
  int height = 0;
  POINT pos;
  int hideCount = 0;  // shown when 0
};

Caret& C() {
  static Caret caret;
  return caret;
}

std::atomic<UINT> blinkTime{530};

RECT CaretRect(const Caret& c) { return RECT{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height}; }

// Has the owner repaint the caret's rectangle, which draws the caret or leaves it out according to
// the state at that time.
void InvalidateCaret() {
  Caret& c = C();
  if (!c.owner || !wm::Get(c.owner)) return;
  RECT r = CaretRect(c);
  InvalidateRect(c.owner, &r, FALSE);
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!wm::Get(hwnd)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A previous caret goes first, whichever window owned it, and its place is repainted if it was
  // showing.
  DestroyCaret();
  Caret& c = C();
  c.owner = hwnd;
  c.width = width > 0 ? width : 1;
  c.height = height > 0 ? height : 1;
  c.pos = POINT{0, 0};
  c.hideCount = 1;  // a new caret is hidden until ShowCaret
  return TRUE;
}

BOOL DestroyCaret() {
  Caret& c = C();
  if (!c.owner) return FALSE;
  // Must precede the reset, which forgets the owner and the rectangle.
  if (c.hideCount == 0) InvalidateCaret();
  c = Caret{};
  return TRUE;
}

// Hides add up: after two HideCaret calls, only the second ShowCaret brings it back. A handle of 0
// stands for the current owner.
BOOL ShowCaret(HWND hwnd) {
  Caret& c = C();
  if (!c.owner || (hwnd && hwnd != c.owner) || c.hideCount == 0) return FALSE;
  if (--c.hideCount == 0) InvalidateCaret();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  Caret& c = C();
  if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
  if (c.hideCount++ == 0) InvalidateCaret();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret& c = C();
  if (!c.owner) return FALSE;
  if (c.pos.x == x && c.pos.y == y) return TRUE;
  // Repaints the old place before the move and the new one after it.
  if (c.hideCount == 0) InvalidateCaret();
  c.pos = POINT{x, y};
  if (c.hideCount == 0) InvalidateCaret();
  return TRUE;
}

BOOL GetCaretPos(POINT* out) {
  if (!out) return FALSE;
  *out = C().pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return blinkTime.load(); }
BOOL SetCaretBlinkTime(UINT ms) {
  blinkTime.store(ms);
  return TRUE;
}

CaretInfo CurrentCaret() {
  Caret& c = C();
  if (c.owner && !wm::Get(c.owner)) c = Caret{};  // the owner is gone
  CaretInfo info;
  info.owner = c.owner;
  info.rect = CaretRect(c);
  info.visible = c.owner && c.hideCount == 0;
  return info;
}

void PaintCaret(HWND hwnd, HDC dc) {
  CaretInfo info = CurrentCaret();
  if (!info.visible || info.owner != hwnd) return;
  // Inverting twice restores the pixels, so draw it once per painting, after the content.
  InvertRect(dc, &info.rect);
}

}  // namespace host
