/*
 * Runs the window commands on the front window or the MDI client, keeps the cursor in step with a
 * wanted shape and redirects drawing into an offscreen buffer. One CommandState, reached through
 * K(), holds the cursor and bracket state between calls. A drawing bracket swaps the port's DC for
 * a memory DC, so code that draws through Port().dc needs no change; the closing call copies the
 * buffer to the window and puts the window's DC back. The same port has to be current at both
 * ends, since the DC is put back into whatever Port() gives then.
 */
#include "platform/window_commands.h"

#include <cstring>

#include "forms/mouse_input.h"
#include "host/gdi/bitmap.h"
#include "host/gdi/blit.h"
#include "host/gdi/dc.h"
#include "host/gdi/gdi_types.h"
#include "host/gdi/objects.h"
#include "host/gdi/pen_brush.h"
#include "host/gdi/shapes.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/mdi.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/cursors.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/handle_record.h"
#include "platform/key_state.h"
#include "platform/main_loop.h"
#include "platform/pattern_fill.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"
#include "song/documents.h"

namespace orvandel {
namespace {

constexpr int kAskEnabled = 0x100;
constexpr int kCursorRingSize = 4;

struct CommandState {
  // 0 asks for no particular shape and is shown as the arrow.
  uint32_t wantedCursor = 0;
  // Takes wantedCursor as it was, 0 included, so comparing the two tells whether a change is due.
  uint32_t cursorSet = 0;
  uint32_t ring[kCursorRingSize] = {};
  int ringTop = 0;
  // Drawing brackets.
  int bracketNesting = 0;
  // Begins met while a buffer was already in use; as many ends must pass before the one that
  // copies.
  int skippedBrackets = 0;
  bool savedColors = false;
  host::COLORREF colors[2] = {};
  bool offscreenEnabled = true;
  host::HDC offscreenDC = 0;  // while a bracket draws offscreen
  host::HDC cachedDC = 0;     // the buffer kept between brackets
  host::HBITMAP offscreenBitmap = 0;
  host::HGDIOBJ offscreenOld = 0;
  // The port's own DC while it is swapped out, else 0.
  host::HDC windowDC = 0;
  int offscreenW = 0, offscreenH = 0;
  int copies = 0;
};

CommandState& K() {
  static CommandState state;
  return state;
}

bool AskingEnabled(int flags) { return (flags & kAskEnabled) != 0; }

host::HWND Client() { return MdiClientWindow(); }

void FreeOffscreenBuffer();

// With `copy` false the drawing is discarded, but the port still gets its window DC back.
void EndOffscreen(bool copy) {
  CommandState& k = K();
  if (!k.offscreenDC) return;
  DrawingPort& port = Port();
  if (copy && k.windowDC) {
    host::BitBlt(k.windowDC, 0, 0, k.offscreenW, k.offscreenH, k.offscreenDC, 0, 0, host::SRCCOPY);
    ++k.copies;
  }
  port.dc = k.windowDC;
  k.windowDC = 0;
  // The buffer stays for the next bracket of the same size.
  k.cachedDC = k.offscreenDC;
  k.offscreenDC = 0;
}

// Frees the cached buffer only: while one is in use cachedDC is 0, so EndOffscreen has to run
// first.
void FreeOffscreenBuffer() {
  CommandState& k = K();
  if (!k.cachedDC) return;
  // GDI does not delete a bitmap that is selected into a DC, so the old one goes back in first.
  host::SelectObject(k.cachedDC, k.offscreenOld);
  host::DeleteObject(k.offscreenBitmap);
  host::DeleteDC(k.cachedDC);
  k.cachedDC = 0;
  k.offscreenBitmap = 0;
  k.offscreenW = k.offscreenH = 0;
}

// On false the port keeps its DC, and drawing goes straight to the window.
bool StartOffscreen() {
  CommandState& k = K();
  DrawingPort& port = Port();
  if (k.offscreenDC || !port.dc || !port.window) return false;
  host::RECT client{};
  host::GetClientRect(port.window, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return false;
  // A buffer of the client's exact size is taken over with its old picture still in it; any other
  // size is freed and made anew.
  if (k.cachedDC && width == k.offscreenW && height == k.offscreenH) {
    k.offscreenDC = k.cachedDC;
    k.cachedDC = 0;
    k.windowDC = port.dc;
    port.dc = k.offscreenDC;
    return true;
  }
  FreeOffscreenBuffer();
  k.offscreenW = width;
  k.offscreenH = height;
  k.offscreenDC = host::CreateCompatibleDC(port.dc);
  // Made from the window's DC: a new memory DC holds a one-pixel monochrome bitmap, and a bitmap
  // compatible with that would be monochrome too.
  k.offscreenBitmap = host::CreateCompatibleBitmap(port.dc, k.offscreenW, k.offscreenH);
  if (!k.offscreenDC || !k.offscreenBitmap) {
    if (k.offscreenBitmap) host::DeleteObject(k.offscreenBitmap);
    if (k.offscreenDC) host::DeleteDC(k.offscreenDC);
    k.offscreenDC = 0;
    k.offscreenBitmap = 0;
    return false;
  }
  k.offscreenOld = host::SelectObject(k.offscreenDC, k.offscreenBitmap);
  k.windowDC = port.dc;
  port.dc = k.offscreenDC;
  return true;
}

// The copy covers the whole client area, so pixels that nobody draws reach the window in the
// port's background colour.
void EraseOffscreen() {
  CommandState& k = K();
  if (!k.offscreenDC) return;
  host::HBRUSH brush = host::CreateSolidBrush(Port().backColor);
  host::RECT all{0, 0, k.offscreenW, k.offscreenH};
  host::FillRect(k.offscreenDC, &all, brush);
  host::DeleteObject(brush);
}

}  // namespace

// ---- Windows-menu commands -------------------------------------------------------------

int ZoomWindowCmd(int flags) {
  WindowRecord* front = FrontWindow();
  const bool enabled = front && (front->flags & kWindowZoomable);
  // The question is answered before anything is done; the commands below keep the same order.
  if (AskingEnabled(flags)) return enabled;
  if (enabled) ZoomWindow(front, -1);
  return enabled;
}

int CloseWindowCmd(int flags) {
  const bool enabled = FrontWindow() != nullptr;
  if (AskingEnabled(flags)) return enabled;
  if (enabled) PostCloseWindow();
  return enabled;
}

int ZoomStepCmd(int flags) {
  WindowRecord* front = FrontWindow();
  EditorWindowPtr ew = FindEditorWindow(front);
  const bool enabled = ew && (EditorWindowRef(ew).FrameFlags() & 0x60000u);
  if (AskingEnabled(flags)) return enabled;
  if (enabled) CallWindowHandler(front, kSlotZoom, (flags & 1) ? 1 : -1, 3);
  return enabled;
}

int NextWindowCmd(int flags) {
  const bool enabled = FrontWindow() != nullptr;
  if (AskingEnabled(flags)) return enabled;
  // A zero window handle stands for the active child, and the zero last argument asks for the next
  // one rather than the previous.
  if (enabled && Client()) host::SendMessageA(Client(), host::WM_MDINEXT, 0, 0);
  return enabled;
}

int TileWindowsCmd(int flags) {
  const bool enabled = FrontWindow() != nullptr;
  if (AskingEnabled(flags)) return enabled;
  if (enabled && Client()) {
    // Only the low byte chooses the direction: 1 tiles horizontally, every other value vertically.
    host::SendMessageA(Client(), host::WM_MDITILE,
                       (flags & 0xFF) == 1 ? host::MDITILE_HORIZONTAL : host::MDITILE_VERTICAL, 0);
  }
  return enabled;
}

int StackWindowsCmd(int flags) {
  const bool enabled = FrontWindow() != nullptr;
  if (AskingEnabled(flags)) return enabled;
  if (enabled && Client()) host::SendMessageA(Client(), host::WM_MDICASCADE, 0, 0);
  return enabled;
}

void RefreshWindowMenu() {
  if (Client()) host::SendMessageA(Client(), host::WM_MDIREFRESHMENU, 0, 0);
}

int IsTitleInWindowMenu(const char* text) {
  if (!text || !Client()) return 0;
  for (const auto& entry : host::MdiWindowMenuEntries(Client())) {
    if (entry.id < 1600 || entry.id > 1799) continue;
    size_t blank = entry.text.find(' ');
    if (blank == std::string::npos) continue;
    // The rest of the entry must match in full: "2 My Song" is found for "My Song" but not for
    // "Song".
    if (entry.text.compare(blank + 1, std::string::npos, text) == 0) return 1;
  }
  return 0;
}

// ---- mouse and cursor -------------------------------------------------------------------------

void DragWindowByTitle() {
  host::HWND window = Port().window;
  if (!window) return;
  host::POINT p = LastMousePosition();
  // The default handling of a press on the caption starts the system's move loop. The 16-bit casts
  // keep a negative coordinate's bits, so -5 travels as 0xFFFB.
  host::SendMessageA(window, host::WM_NCLBUTTONDOWN, static_cast<host::WPARAM>(host::HTCAPTION),
                     static_cast<host::LPARAM>(host::MAKELONG(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y))));
}

void SetWantedCursorShape(uint32_t shape) { K().wantedCursor = shape; }
uint32_t WantedCursorShape() { return K().wantedCursor; }

void UpdateCursorUnderMouse(bool force) {
  CommandState& k = K();
  if (!force && k.wantedCursor == k.cursorSet) return;
  host::POINT p{};
  host::GetCursorPos(&p);
  host::HWND under = host::WindowFromPoint(p);
  // This and the later early returns leave cursorSet alone, so a change that could not be shown
  // now is tried again on the next call.
  if (!under || !WindowRecordFromHwnd(under)) return;
  if (TextEditOpen()) return;
  host::LRESULT hit = host::SendMessageA(
      under, host::WM_NCHITTEST, 0,
      static_cast<host::LPARAM>(host::MAKELONG(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y))));
  if (hit != host::HTCLIENT) return;
  SetCursorShape(k.wantedCursor ? k.wantedCursor : kCursorArrow);
  k.cursorSet = k.wantedCursor;
}

void UpdateCursorUnderMouse() { UpdateCursorUnderMouse(false); }

int GetMouseButtons() { return Input().buttons; }

void PushCursor() {
  CommandState& k = K();
  // Four pushes from a top of 0 fill slots 1, 2, 3 and 0; a fifth overwrites slot 1, the oldest.
  // The shape has to be read before BusyCursor replaces it.
  k.ringTop = (k.ringTop + 1) % kCursorRingSize;
  k.ring[k.ringTop] = CurrentCursorShape();
  BusyCursor();
}

void PopCursor() {
  CommandState& k = K();
  uint32_t shape = k.ring[k.ringTop];
  SetCursorShape(shape ? shape : kCursorArrow);
  // Adding 3 modulo 4 steps back by one without going negative: 0 becomes 3.
  k.ringTop = (k.ringTop + kCursorRingSize - 1) % kCursorRingSize;
}

int CursorRingTop() { return K().ringTop; }

// ---- drawing brackets ---------------------------------------------------------------------------

void BeginDrawing(bool saveColors) {
  CommandState& k = K();
  if (k.offscreenDC) {
    ++k.skippedBrackets;
    return;
  }
  // Only the outermost bracket saves the colours, so a nested one cannot replace them with colours
  // changed in between.
  if (++k.bracketNesting == 1 && saveColors) {
    k.savedColors = true;
    k.colors[0] = Port().textColor;
    k.colors[1] = Port().backColor;
  }
  if (k.offscreenEnabled && StartOffscreen()) EraseOffscreen();
}

void EndDrawing() {
  CommandState& k = K();
  // Inner brackets end first, so the skipped ones are used up before the buffer is touched.
  if (k.skippedBrackets > 0) {
    --k.skippedBrackets;
    return;
  }
  if (k.bracketNesting <= 0) return;
  // Does nothing when this bracket got no buffer, because the drawing is already in the window.
  EndOffscreen(true);
  if (--k.bracketNesting == 0 && k.savedColors) {
    Port().textColor = k.colors[0];
    Port().backColor = k.colors[1];
    k.savedColors = false;
  }
}

// Also answers 0 when no buffer can be had, for instance with an empty client area. It does not
// change the bracket nesting.
int BeginOffscreenErase() {
  if (K().offscreenDC) return 0;
  if (!StartOffscreen()) return 0;
  EraseOffscreen();
  return 1;
}

void SetOffscreenDrawing(bool enabled) { K().offscreenEnabled = enabled; }
bool OffscreenDrawingEnabled() { return K().offscreenEnabled; }
bool DrawingOffscreen() { return K().offscreenDC != 0; }
int OffscreenCopies() { return K().copies; }

// ---- small helpers --------------------------------------------------------------------------------

void DrawMarkerLine(int x, int y, int length) {
  DrawingPort& port = Port();
  if (!port.dc || length == 0) return;
  // The start row belongs to the line both ways: from y 10, length 3 fills rows 10 to 12, and
  // length -3 gives top 8 and fills rows 8 to 10.
  int top = length > 0 ? y : y + length + 1;
  int h = length > 0 ? length : -length;
  host::HBRUSH brush = host::CreateSolidBrush(port.textColor);
  host::RECT box{x, top, x + 1, top + h};
  host::FillRect(port.dc, &box, brush);
  host::DeleteObject(brush);
}

int DelayTicksMilliseconds(int n) {
  // For n 100 the product 6000 gives 6 ms. For n 600, 36000 wraps to -29536 and gives -29, which
  // DelayTicks treats as no wait.
  int16_t product = static_cast<int16_t>(static_cast<int32_t>(n) * 60);
  return product / 1000;
}

void DelayTicks(int n) {
  int wait = DelayTicksMilliseconds(n);
  if (wait <= 0) return;
  // The unsigned difference stays right when the tick count wraps round to 0 during the wait.
  host::DWORD start = host::GetTickCount();
  while (static_cast<int>(host::GetTickCount() - start) < wait) host::Sleep(0);
}

void BeepAndDelay(int n) {
  host::MessageBeep(0x40);  // MB_ICONASTERISK
  DelayTicks(n);
}

uint8_t HLockSaveState(Handle handle) {
  // Read ahead of HLock so that the caller gets the state from before the lock; an invalid handle
  // gives 0.
  uint8_t state = IsValidHandle(handle) ? HandleRecordRef(handle).Flags() : 0;
  ClearMemError();
  HLock(handle);
  return state;
}

int GetDocumentFileSpec(uint8_t* out) {
  Document* document = ActiveDocument();
  if (!document || !out) return 0;
  std::memset(out, 0, kFileSpecSize);
  const std::string& folder = WindowStateOf(document).folder;
  // This system has no drive letters: the volume word stays 0.
  size_t n = std::min(folder.size(), kFileSpecSize - 3);
  // At most 519 of the 522 bytes are copied: two hold the volume word, and the last stays the zero
  // written by memset.
  std::memcpy(out + 2, folder.data(), n);
  return 1;
}

void ResetWindowCommandsForTesting() {
  // Moves a buffer still in use into the cache, where the next call can free it; clearing the
  // state first would lose its handles.
  EndOffscreen(false);
  FreeOffscreenBuffer();
  FillPattern8(0, 0, 0, 0, nullptr);
  K() = CommandState{};
  ResetKeyStateForTesting();
}

}  // namespace orvandel
