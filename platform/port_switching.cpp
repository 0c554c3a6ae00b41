/*
 * Moves the drawing port between windows and back by copying its state into PortState buffers and
 * taking a DC for the window it moves to. SwitchToWindowPort saves the home state and notes the
 * window under the mouse, and SetChosenPort then moves the port there. RestoreSavedPort returns to
 * the home state, while KeepCurrentPort drops it and stays. The temporary DCs and the window
 * pointers are shared through one SwitchState, so a window that closes must pass through
 * ForgetPortWindow.
 */
#include "platform/port_switching.h"
#include "forms/auto_scroll.h"

#include "forms/mouse_input.h"
#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/gdi/gdi_types.h"
#include "host/gdi/objects.h"
#include "host/gdi/region.h"
#include "host/object_table.h"
#include "host/user/activation.h"
#include "host/user/input.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/deferred_calls.h"
#include "platform/drawing_port.h"
#include "platform/window_hooks.h"
#include "platform/window_records.h"

namespace orvandel {
namespace {

// temporaryDC and temporaryWindow are set and cleared together, since a window DC must be released
// with the window it came from. displayDC serves a port without a window. The home buffer counts
// only while homeSaved is set.
struct SwitchState {
  host::HDC temporaryDC = 0;
  host::HWND temporaryWindow = 0;
  host::HDC displayDC = 0;
  bool homeSaved = false;
  PortState home;
  PortState second;
  WindowRecord* homeWindow = nullptr;
  WindowRecord* chosen = nullptr;
};

SwitchState& S() {
  static SwitchState state;
  return state;
}

void ApplyClip(host::HDC dc, const PortRectangle& r) {
  if (!dc) return;
  // SelectClipRgn copies the region, so it can be deleted at once. The rectangle holds a size, not
  // a far corner: x 10 with w 100 clips from 10 up to 110.
  host::HRGN region = host::CreateRectRgn(r.x, r.y, r.x + r.w, r.y + r.h);
  host::SelectClipRgn(dc, region);
  host::DeleteObject(region);
}

// Names the window by its record's object handle: a window closed before
// the call runs is not brought to the front, nor one that took its place.
void BringChosenToFront(uintptr_t objectHandle) {
  auto record = host::Objects().Get<WindowRecord>(static_cast<uint32_t>(objectHandle));
  if (record && IsLiveWindowRecord(record.get())) WindowHooksTable().bringWindowToFront(record.get());
}

}  // namespace

void SavePortState(PortState* buffer) {
  if (!buffer) return;
  DrawingPort& port = Port();
  SwitchState& s = S();
  buffer->currentWindow = CurrentWindowRecord();
  buffer->dc = port.dc;
  buffer->portWindow = port.window;
  // A temporary DC will have been given back by the time of the restore, so this flag tells
  // RestorePortState to take a new one instead of using the saved handle.
  buffer->temporaryDC = port.dc != 0 && (port.dc == s.temporaryDC || port.dc == s.displayDC);
  buffer->capture = host::GetCapture();
  buffer->rect = PortRectangleOf();
  SaveWalkContext(&buffer->walk);
  buffer->fontIndex = port.fontSizeIndex;
  buffer->textColor = port.textColor;
  buffer->backColor = port.backColor;
  buffer->valid = true;
}

void RestorePortState(const PortState& buffer) {
  if (!buffer.valid) return;
  // A change of port ends any auto-scroll of the port left.
  ResetAutoScroll();
  DrawingPort& port = Port();
  // The DCs are released while the port still names the old one, so that its handle is cleared
  // too. The window is set next, because TakePortDC chooses the DC by port.window.
  ReleaseTemporaryDCs();
  // The saved window may have closed since the save, so record and window handle are each checked
  // and replaced by null or 0 when dead.
  SetCurrentWindowRecord(IsLiveWindowRecord(buffer.currentWindow) ? buffer.currentWindow : nullptr);
  port.window = host::IsWindow(buffer.portWindow) ? buffer.portWindow : 0;
  if (buffer.temporaryDC) {
    port.dc = TakePortDC();
  } else {
    port.dc = buffer.dc;
  }
  // Capture returns to the saved window if it still exists; otherwise a capture held now is
  // released, as none was held at the save or its holder is gone.
  if (buffer.capture && host::IsWindow(buffer.capture)) {
    if (host::GetCapture() != buffer.capture) host::SetCapture(buffer.capture);
  } else if (host::GetCapture()) {
    host::ReleaseCapture();
  }
  SetPortRect(buffer.rect.x, buffer.rect.y, buffer.rect.x + buffer.rect.w, buffer.rect.y + buffer.rect.h);
  ApplyClip(port.dc, buffer.rect);
  RestoreWalkContext(buffer.walk);
  port.textColor = buffer.textColor;
  port.backColor = buffer.backColor;
  if (buffer.fontIndex >= 0) ForceFontSize(buffer.fontIndex);
  if (port.window) {
    // The stored mouse position is relative to the port window, so it is worked out again: screen
    // x 300 over a client area starting at 100 becomes 200.
    host::POINT p = LastMousePosition();
    host::ScreenToClient(port.window, &p);
    Input().mouseX = static_cast<int16_t>(p.x);
    Input().mouseY = static_cast<int16_t>(p.y);
  }
}

// Answers the DC without storing it; the callers assign it to port.dc. A second call for the same
// window gives the DC already held, so one GetDC is matched by one ReleaseDC.
host::HDC TakePortDC() {
  SwitchState& s = S();
  DrawingPort& port = Port();
  // Takes the port's own pen out of the DC being left, since a pen cannot be deleted while
  // selected.
  if (port.dc) host::SelectObject(port.dc, host::GetStockObject(host::BLACK_PEN));
  if (port.window) {
    if (s.temporaryDC && s.temporaryWindow == port.window) return s.temporaryDC;
    if (s.temporaryDC && host::IsWindow(s.temporaryWindow)) host::ReleaseDC(s.temporaryWindow, s.temporaryDC);
    s.temporaryDC = host::GetDC(port.window);
    s.temporaryWindow = port.window;
    return s.temporaryDC;
  }
  if (!s.displayDC) s.displayDC = host::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  return s.displayDC;
}

// The port's handle is cleared first when it is one of these DCs, so later drawing finds 0 rather
// than a released DC. A DC from GetDC goes back with ReleaseDC, the created display DC with
// DeleteDC.
void ReleaseTemporaryDCs() {
  SwitchState& s = S();
  DrawingPort& port = Port();
  if (s.temporaryDC) {
    if (port.dc == s.temporaryDC) port.dc = 0;
    if (host::IsWindow(s.temporaryWindow)) host::ReleaseDC(s.temporaryWindow, s.temporaryDC);
    s.temporaryDC = 0;
    s.temporaryWindow = 0;
  }
  if (s.displayDC) {
    if (port.dc == s.displayDC) port.dc = 0;
    host::DeleteDC(s.displayDC);
    s.displayDC = 0;
  }
}

// Call this while the window still exists, since its DC is released here without an IsWindow
// check. Clearing the record from both saved states makes a later restore continue with no current
// window.
void ForgetPortWindow(WindowRecord* record) {
  SwitchState& s = S();
  if (!record) return;
  if (s.temporaryDC && s.temporaryWindow == record->window) {
    if (Port().dc == s.temporaryDC) Port().dc = 0;
    host::ReleaseDC(s.temporaryWindow, s.temporaryDC);
    s.temporaryDC = 0;
    s.temporaryWindow = 0;
  }
  if (s.chosen == record) s.chosen = nullptr;
  if (s.homeWindow == record) s.homeWindow = nullptr;
  if (s.home.currentWindow == record) s.home.currentWindow = nullptr;
  if (s.second.currentWindow == record) s.second.currentWindow = nullptr;
}

void MakeWindowPort(WindowRecord* record) {
  // A change of port ends any auto-scroll of the port left.
  ResetAutoScroll();
  DrawingPort& port = Port();
  ReleaseTemporaryDCs();
  // Used when the record is null, dead or without a window. The port then draws on the display DC,
  // and the current window record and form stay as they were.
  host::RECT client{0, 0, 640, 480};
  if (IsLiveWindowRecord(record) && record->window) {
    SetCurrentWindowRecord(record);
    port.window = record->window;
    host::GetClientRect(record->window, &client);
    if (record->colorDepth) port.colorDepth = record->colorDepth;
    // Only a capture already held moves to the new window; none is started here.
    if (host::GetCapture() && host::GetCapture() != record->window) host::SetCapture(record->window);
    Walk().formRoot = record->form;
  } else {
    port.window = 0;
  }
  port.dc = TakePortDC();
  SetPortRect(client.left, client.top, client.right, client.bottom);
  ApplyClip(port.dc, PortRectangleOf());
}

void ResetPortSwitch() {
  SwitchState& s = S();
  s.homeSaved = false;
  s.home = PortState{};
  s.second = PortState{};
  s.homeWindow = CurrentWindowRecord();
  s.chosen = s.homeWindow;
}

int SwitchToWindowPort() {
  SwitchState& s = S();
  // Only the first call of a switch saves the home state; later calls would otherwise overwrite it
  // with that of a window visited on the way.
  if (!s.homeSaved) {
    SavePortState(&s.home);
    s.homeSaved = true;
    s.homeWindow = CurrentWindowRecord();
    if (!s.chosen) s.chosen = s.homeWindow;
  }
  host::POINT p = LastMousePosition();
  host::HWND under = host::WindowFromPoint(p);
  WindowRecord* found = nullptr;
  // The mouse may be over a child control, so the search climbs the parents to the first window
  // with a record. Finding none, or the window already chosen, answers 0 and leaves the choice
  // alone.
  for (host::HWND w = under; w && !found; w = host::GetParent(w)) found = WindowHooksTable().recordOfWindow(w);
  if (!found || found == s.chosen) return 0;
  s.chosen = found;
  return 1;
}

void SetChosenPort() {
  SwitchState& s = S();
  SavePortState(&s.second);
  if (!s.chosen || s.chosen == s.homeWindow) {
    // The home window gets its saved state back instead of going through MakeWindowPort, which
    // would replace its clip and port rectangle with the whole client area.
    if (s.homeSaved) RestorePortState(s.home);
    return;
  }
  MakeWindowPort(s.chosen);
}

void RestoreSavedPort() {
  SwitchState& s = S();
  // The restore comes first, because ResetPortSwitch empties the home buffer.
  if (s.homeSaved) RestorePortState(s.home);
  ResetPortSwitch();
}

void KeepCurrentPort() {
  SwitchState& s = S();
  // With the flag off, RestorePortIfSwitched does nothing, and the next SwitchToWindowPort saves a
  // new home state.
  s.homeSaved = false;
  s.home = PortState{};
  s.homeWindow = CurrentWindowRecord();
}

void RestorePortIfSwitched() {
  SwitchState& s = S();
  if (s.homeSaved && s.chosen != s.homeWindow) RestoreSavedPort();
}

void BringSavedWindowToTop() {
  SwitchState& s = S();
  if (s.chosen && s.chosen != s.homeWindow && IsLiveWindowRecord(s.chosen)) {
    PostCall(BringChosenToFront, s.chosen->objectHandle);
  }
}

WindowRecord* ChosenPortWindow() { return S().chosen; }
WindowRecord* HomePortWindow() { return S().homeWindow; }

void ResetPortSwitchingForTesting() {
  // The DCs are given back before the state is overwritten, as their handles are kept only there.
  ReleaseTemporaryDCs();
  S() = SwitchState{};
}

}  // namespace orvandel
