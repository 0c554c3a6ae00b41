// The host's plain non-client style: the layout of frame, caption, buttons,
// menu bar and scroll bars of a window, its hit test and its drawing.
#pragma once

#include <string>

#include "host/gdi/surface.h"
#include "host/types.h"

namespace host {

// Rectangles in window coordinates (0, 0 is the window's top-left corner);
// empty when the window has no such part.
struct NonClientLayout {
  RECT window;
  RECT frame;  // the frame's thickness on each side
  bool sizing = false;
  RECT caption;
  RECT sysBox;
  RECT minBox;
  RECT maxBox;
  RECT closeBox;
  RECT menu;
  RECT vscroll;
  RECT hscroll;
  RECT sizeBox;
  RECT client;
};
NonClientLayout ComputeNonClientLayout(HWND hwnd);

// DefWindowProc's WM_NCHITTEST (screen coordinates).
LRESULT NonClientHitTest(HWND hwnd, POINT screen);
// Draws the frame, caption, buttons and size box into the window's surface.
void DrawNonClient(HWND hwnd);
// Draws a window's caption text into `rect` (window coordinates) through a
// window DC, in the caption font and colours.
void DrawCaptionText(HWND hwnd, const RECT& rect, const std::string& text, bool active);
// The caption a window shows: its text, and for an MDI frame with a
// maximised child "Frame - [Child]" (the frame's own text stays unchanged).
std::string CaptionTextOf(HWND hwnd);

}  // namespace host
