#include "platform/child_windows.h"

#include "forms/drawing_objects.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/gdi/dc.h"
#include "host/gdi/palette.h"
#include "host/object_table.h"
#include "host/user/activation.h"
#include "host/user/drop_files.h"
#include "host/user/input.h"
#include "host/user/mdi.h"
#include "host/user/menu_model.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/app_hooks.h"
#include "platform/brush_table.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/local_menus.h"
#include "platform/main_loop.h"
#include "platform/menu_items.h"
#include "platform/popup_choice.h"
#include "platform/port_colours.h"
#include "platform/recent_files.h"
#include "platform/song_document_commands.h"
#include "platform/text_edit_fields.h"
#include "platform/window_commands.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

struct ChildState {
  host::UINT rollMessage = 0;
  host::UINT supportMessage = 0;
  host::UINT linesMessage = 0;
  host::HWND driverWindow = 0;
  int support = 0;
  int scrollLines = 3;
  int zoomDelta = 0;
  bool paletteChanged = false;
  int lastInputKind = 0;
  int clickCounter = 0;
  host::LONG clientProc = 0;
  // A system key a window or the key commands used: its character, and the
  // release of the Alt held with it, open no menu.
  bool systemCharUsed = false;
  bool altKeyUsed = false;
};

ChildState& C() {
  static ChildState state;
  return state;
}

// The window classes that take files dropped on them: the arrange window
// and the sample player.
constexpr int kArrangeClass = 9;
constexpr int kSamplePlayerClass = 21;

void AcceptDropsFor(host::HWND hwnd, const WindowRecord* record) {
  if (record && (record->classIndex == kArrangeClass || record->classIndex == kSamplePlayerClass)) {
    AcceptDroppedFiles(hwnd);
  }
}

// A button release or a click elsewhere closes an open popup list.
void CloseOpenPopupList() {
  if (PopupListOpen()) CancelPopupList();
}

// The mouse fields of the input state from a client-area mouse message.
void TakeMouseState(host::HWND hwnd, host::WPARAM wParam, host::LPARAM lParam) {
  InputState& input = Input();
  host::POINT p{static_cast<int16_t>(host::LOWORD(static_cast<host::DWORD>(lParam))),
                static_cast<int16_t>(host::HIWORD(static_cast<host::DWORD>(lParam)))};
  input.mouseX = static_cast<int16_t>(p.x);
  input.mouseY = static_cast<int16_t>(p.y);
  host::ClientToScreen(hwnd, &p);
  input.screenX = static_cast<int16_t>(p.x);
  input.screenY = static_cast<int16_t>(p.y);
  SetLastMousePosition(p);
  uint8_t buttons = 0;
  if (wParam & host::MK_LBUTTON) buttons |= kButtonLeft;
  if (wParam & host::MK_RBUTTON) buttons |= kButtonRight;
  if (wParam & host::MK_MBUTTON) buttons |= kButtonMiddle;
  input.buttons = buttons;
}

void UpdateCapture(host::HWND hwnd) {
  if (Input().buttons) {
    if (host::GetCapture() != hwnd) host::SetCapture(hwnd);
  } else if (host::GetCapture() == hwnd) {
    host::ReleaseCapture();
  }
}

bool IsDoubleClick(host::UINT message) {
  return message == host::WM_LBUTTONDBLCLK || message == host::WM_RBUTTONDBLCLK ||
         message == host::WM_MBUTTONDBLCLK;
}

void ButtonDown(host::HWND hwnd, WindowRecord* record, host::UINT message, host::WPARAM wParam,
                host::LPARAM lParam) {
  ChildState& c = C();
  const bool background = !host::IsAppActive();
  c.lastInputKind = 0;
  if (!(IsDoubleClick(message) && background)) SetClickKind(IsDoubleClick(message) ? 2 : 1);
  TakeMouseState(hwnd, wParam, lParam);
  Input().clickCount = static_cast<uint8_t>(IsDoubleClick(message) ? 2 : 1);
  UpdateCapture(hwnd);
  if (record) SelectToolForButton(record, FindEditorWindow(record));
  ++c.clickCounter;
  if (background || !record) return;
  CommitTextEdit();
  host::UpdateWindow(hwnd);
  if (IsLiveWindowRecord(record)) WindowMouseDown(record);
}

void ButtonUp(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  C().lastInputKind = message == host::WM_RBUTTONUP ? 1 : 0;
  CloseOpenPopupList();
  TakeMouseState(hwnd, wParam, lParam);
  UpdateCapture(hwnd);
}

// The translated key of a program window to its key slot and then to the
// key hook: answers whether either used it.
bool DispatchWindowKey(WindowRecord* record) {
  int32_t unused = record ? CallWindowHandler(record, kSlotKey) : 1;
  if (!unused) return true;
  bool handled = false;
  if (Hooks().keyHook) Hooks().keyHook(CurrentKeyCharacter(), &handled);
  return handled;
}

// WM_KEYDOWN of a program window: a key that gives no code (a modifier
// alone) ends here.
void WindowKey(WindowRecord* record, host::WPARAM wParam, host::LPARAM lParam) {
  if (TranslateKey(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam) >> 16)) DispatchWindowKey(record);
}

// Notes what became of a WM_SYSKEYDOWN for the WM_SYSCHAR and WM_SYSKEYUP
// that follow it.
void NoteSystemKey(bool translated, bool used, host::WPARAM wParam, host::LPARAM lParam) {
  ChildState& c = C();
  c.systemCharUsed = used;
  if (used) {
    c.altKeyUsed = true;
  } else if (!translated && wParam == host::VK_MENU && !(static_cast<uint32_t>(lParam) & (1u << 30))) {
    // Alt pressed anew (not repeating) starts a new key sequence.
    c.altKeyUsed = false;
  }
}

// WM_SYSKEYDOWN of a program window: answers whether the key was used.  A
// key nobody used goes on to the default procedure, Alt alone among them,
// so that Alt or F10 released opens the frame's menus.
bool WindowSystemKey(WindowRecord* record, host::WPARAM wParam, host::LPARAM lParam) {
  const bool translated = TranslateKey(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam) >> 16) != 0;
  const bool used = translated && DispatchWindowKey(record);
  NoteSystemKey(translated, used, wParam, lParam);
  return used;
}

// WM_SYSCHAR and WM_SYSKEYUP after a used system key: answers whether the
// message ends here.
bool UsedSystemKeyFollowUp(host::UINT message, host::WPARAM wParam) {
  ChildState& c = C();
  if (message == host::WM_SYSCHAR) {
    const bool used = c.systemCharUsed;
    c.systemCharUsed = false;
    return used;
  }
  if (wParam != host::VK_MENU && wParam != host::VK_F10) return false;
  const bool used = c.altKeyUsed;
  c.altKeyUsed = false;
  return used;
}

host::LRESULT PaletteMessage(host::HWND hwnd, host::UINT message) {
  ChildState& c = C();
  host::HPALETTE palette = ProgramPalette();
  if (!palette) return message == host::WM_QUERYNEWPALETTE ? 0 : 0;
  host::HDC dc = host::GetDC(hwnd);
  host::HPALETTE old = host::SelectPalette(dc, palette, host::FALSE);
  host::UINT changed = host::RealizePalette(dc);
  host::SelectPalette(dc, old, host::FALSE);
  host::ReleaseDC(hwnd, dc);
  if (changed) c.paletteChanged = true;
  if (c.paletteChanged) {
    // The colour brushes were made for the old mapping; the window is drawn
    // again with brushes made anew.
    FreeColourBrushes();
    host::InvalidateRect(hwnd, nullptr, host::TRUE);
  }
  return static_cast<host::LRESULT>(changed);
}

// The messages both procedures handle alike; `handled` tells whether the
// answer stands.
host::LRESULT CommonMessage(host::HWND hwnd, WindowRecord* record, host::UINT message, host::WPARAM wParam,
                            host::LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case host::WM_SYSCHAR:
    case host::WM_SYSKEYUP:
      if (UsedSystemKeyFollowUp(message, wParam)) return 0;
      *handled = false;
      return 0;
    case host::WM_DESTROY:
      RefuseDroppedFiles(hwnd);
      DisposeWindow(record);
      *handled = false;
      return 0;
    case host::WM_PAINT:
      C().paletteChanged = false;
      if (record) {
        PaintWindow(record);
      } else {
        host::ValidateRect(hwnd, nullptr);
      }
      return 0;
    case host::WM_CLOSE:
      if (QueryCloseWindow(record)) *handled = false;
      return 0;
    case host::WM_ERASEBKGND:
      return 1;
    case host::WM_GETMINMAXINFO:
      if (record && !host::IsZoomed(hwnd)) {
        if (auto* info = host::FromLParam<host::MINMAXINFO>(lParam)) {
          host::RECT frame{0, 0, 0, 0};
          host::AdjustWindowRectEx(&frame, static_cast<uint32_t>(host::GetWindowLongA(hwnd, host::GWL_STYLE)), host::FALSE,
                                   static_cast<uint32_t>(host::GetWindowLongA(hwnd, host::GWL_EXSTYLE)));
          if (record->flags & kWindowLimitWidth) {
            info->ptMaxTrackSize.x = record->maxWidth + 1 + (frame.right - frame.left);
          }
          if (record->flags & kWindowLimitHeight) {
            info->ptMaxTrackSize.y = record->maxHeight + 1 + (frame.bottom - frame.top);
          }
        }
      }
      *handled = false;
      return 0;
    case host::WM_WINDOWPOSCHANGING:
      if (auto* pos = host::FromLParam<host::WINDOWPOS>(lParam); pos && record && !(pos->flags & host::SWP_NOSIZE)) {
        LimitWindowPosChange(record, &pos->cx, &pos->cy, false);
      }
      *handled = false;
      return 0;
    case host::WM_WINDOWPOSCHANGED:
      if (auto* pos = host::FromLParam<host::WINDOWPOS>(lParam); pos && record && !(pos->flags & host::SWP_NOSIZE)) {
        CallWindowHandler(record, kSlotResized, 2);
      }
      *handled = false;
      return 0;
    case host::WM_MOUSEMOVE:
      TakeMouseState(hwnd, wParam, lParam);
      if (!Input().buttons) UpdateCursorUnderMouse(true);
      *handled = false;
      return 0;
    case host::WM_LBUTTONUP:
    case host::WM_MBUTTONUP:
    case host::WM_RBUTTONUP:
      ButtonUp(hwnd, message, wParam, lParam);
      return 0;
    case host::WM_MOUSEWHEEL:
      return HandleWheel(hwnd, host::LOWORD(static_cast<host::DWORD>(wParam)), host::GET_WHEEL_DELTA_WPARAM(wParam));
    case host::WM_ENTERSIZEMOVE:
      SetMovingOrSizing(true);
      *handled = false;
      return 0;
    case host::WM_EXITSIZEMOVE:
      SetMovingOrSizing(false);
      *handled = false;
      return 0;
    case host::WM_QUERYNEWPALETTE:
    case host::WM_PALETTECHANGED:
      return PaletteMessage(hwnd, message);
    case host::WM_DROPFILES:
      // Over an arrange window the first song or MIDI file goes to it; over
      // the others every song file opens.
      HandleDroppedFiles(FindEditorWindow(record), record && record->classIndex == kArrangeClass,
                         static_cast<host::HDROP>(wParam));
      return 0;
    case host::WM_CTLCOLOREDIT:
      // The open text entry's field shows the colours it was made with.
      if (OpenTextEntry()) return static_cast<host::LRESULT>(ApplyControlColours(static_cast<host::HDC>(wParam)));
      *handled = false;
      return 0;
    case host::WM_USER: {
      // A function posted to run inside this window: the message names it
      // by its object handle, taken out of the table once it runs.
      const auto handle = static_cast<uint32_t>(lParam);
      if (record) std::erase(record->postedFunctions, handle);
      auto posted = host::Objects().Remove<PostedWindowFunction>(handle);
      if (posted && posted->function && IsLiveWindowRecord(record)) {
        CallWindowFunction(record, posted->function, posted->b, posted->c);
      }
      return 0;
    }
    default:
      break;
  }
  if (IsButtonPressMessage(message)) {
    ButtonDown(hwnd, record, message, wParam, lParam);
    return 0;
  }
  if (C().rollMessage && message == C().rollMessage) {
    uint32_t keys = 0;
    if (host::GetKeyState(host::VK_SHIFT) < 0) keys |= host::MK_SHIFT;
    if (host::GetKeyState(host::VK_CONTROL) < 0) keys |= host::MK_CONTROL;
    return HandleWheel(hwnd, keys, static_cast<int>(static_cast<int32_t>(wParam)));
  }
  *handled = false;
  return 0;
}

// The ids from which the system menu's own commands (SC_SIZE on) start.
constexpr host::WPARAM kFirstSystemCommand = 61440;

// A menu command chosen in a floating window's system menu, routed by its
// id as the frame routes the bar's: a recent file, a base menu item, or one
// of this window's local menu items.  Ignored while the program is in the
// background.
void RouteMenuCommand(WindowRecord* record, int id) {
  if (!host::IsAppActive()) return;
  if (id >= kFirstRecentFileId && id < kFirstRecentFileId + kRecentFileCount) {
    OpenRecentFile(id);
  } else if (id >= kBaseMenuFirstId && id < kLocalMenuFirstId) {
    RunMenuCommand(nullptr, id);
  } else if (id >= kLocalMenuFirstId && id < kPopupMenuFirstId) {
    RunMenuCommand(record, id);
  }
}

// A floating window's own local menus sit in its system menu, not in the
// frame's bar: when a popup of it opens, every item asks its handler (inside
// the window, the window current) and the popup shows the answers.  Ids are
// counted as the walk counts them, from the local menus' first id.
host::HMENU statePopup = 0;
int stateId = 0;
int LocalStateEntryStep(SpecItem* item, int, int, DataPtr) { return WalkMenuChildren(item); }
int LocalStateItemStep(SpecItem* item, int, int, DataPtr) {
  const auto id = static_cast<host::UINT>(stateId++);
  if (MenuItemText(item) == "-") return 0;
  UpdateMenuEntryState(item);
  host::EnableMenuItem(statePopup, id, host::MF_BYCOMMAND | (ItemEnabled(item) ? host::MF_ENABLED : host::MF_GRAYED));
  host::CheckMenuItem(statePopup, id, host::MF_BYCOMMAND | (ItemCheckMark(item) ? host::MF_CHECKED : host::MF_UNCHECKED));
  return 0;
}
void RefreshLocalMenuStates(WindowRecord* record, host::HMENU popup) {
  if (!record || !record->localMenuBar || !popup) return;
  const host::HMENU savedPopup = statePopup;
  const int savedId = stateId;
  statePopup = popup;
  stateId = kLocalMenuFirstId;
  WalkMenus(record, LocalStateEntryStep, LocalStateItemStep);
  statePopup = savedPopup;
  stateId = savedId;
}

// The size box drawn in the client area's bottom-right corner sizes the
// window.
bool InSizeBox(host::HWND hwnd, host::LPARAM lParam) {
  host::DWORD style = static_cast<host::DWORD>(host::GetWindowLongA(hwnd, host::GWL_STYLE));
  if (host::IsIconic(hwnd) || !(style & host::WS_THICKFRAME) || host::IsZoomed(hwnd)) return false;
  host::POINT p{static_cast<int16_t>(host::LOWORD(static_cast<host::DWORD>(lParam))),
                static_cast<int16_t>(host::HIWORD(static_cast<host::DWORD>(lParam)))};
  host::ScreenToClient(hwnd, &p);
  host::RECT client{};
  host::GetClientRect(hwnd, &client);
  if (!host::PtInRect(&client, p)) return false;
  return p.x >= client.right - host::GetSystemMetrics(host::SM_CXVSCROLL) &&
         p.y >= client.bottom - host::GetSystemMetrics(host::SM_CYHSCROLL);
}

}  // namespace

host::LRESULT DefaultProcFor(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  if (host::GetWindowLongA(hwnd, host::GWL_STYLE) & host::WS_CHILD) {
    return host::DefMDIChildProcA(hwnd, message, wParam, lParam);
  }
  return host::DefWindowProcA(hwnd, message, wParam, lParam);
}

host::LRESULT MdiChildWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  if (message == host::WM_CREATE) {
    if (auto* create = host::FromLParam<host::CREATESTRUCTA>(lParam)) {
      if (auto* mdi = host::FromLParam<host::MDICREATESTRUCTA>(static_cast<host::LPARAM>(create->lpCreateParams))) {
        BindWindowRecord(hwnd, static_cast<uint32_t>(mdi->lParam));
      }
    }
    if (WindowRecord* record = WindowRecordFromHwnd(hwnd)) {
      WindowRecord* current = CurrentWindowRecord();
      record->drawNesting = current ? current->drawNesting : 0;
      if (record->flags & kWindowFixedSize) {
        host::LONG style = host::GetWindowLongA(hwnd, host::GWL_STYLE);
        style &= ~static_cast<host::LONG>(host::WS_THICKFRAME | host::WS_MAXIMIZEBOX);
        host::SetWindowLongA(hwnd, host::GWL_STYLE, style);
        host::SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                           host::SWP_NOMOVE | host::SWP_NOSIZE | host::SWP_NOZORDER | host::SWP_FRAMECHANGED);
        host::ShowWindow(hwnd, host::SW_SHOWNORMAL);
      }
      AcceptDropsFor(hwnd, record);
    }
    return DefaultProcFor(hwnd, message, wParam, lParam);
  }
  WindowRecord* record = WindowRecordFromHwnd(hwnd);
  switch (message) {
    case host::WM_NCHITTEST:
      if (InSizeBox(hwnd, lParam)) return host::HTBOTTOMRIGHT;
      return DefaultProcFor(hwnd, message, wParam, lParam);
    case host::WM_KEYDOWN:
      WindowKey(record, wParam, lParam);
      return 0;
    case host::WM_SYSKEYDOWN:
      if (WindowSystemKey(record, wParam, lParam)) return 0;
      return DefaultProcFor(hwnd, message, wParam, lParam);
    case host::WM_COMMAND:
      if (host::HIWORD(static_cast<host::DWORD>(wParam)) == 0 && record) {
        RunPendingPopupCommand(record, host::LOWORD(static_cast<host::DWORD>(wParam)));
      }
      return DefaultProcFor(hwnd, message, wParam, lParam);
    case host::WM_MDIACTIVATE:
      if (record && host::GetActiveWindow() == FrameWindow()) {
        ActivateWindow(record, static_cast<host::HWND>(lParam) == hwnd ? 1 : 0);
      }
      return DefaultProcFor(hwnd, message, wParam, lParam);
    default:
      break;
  }
  bool handled = false;
  host::LRESULT result = CommonMessage(hwnd, record, message, wParam, lParam, &handled);
  if (handled) return result;
  return DefaultProcFor(hwnd, message, wParam, lParam);
}

host::LRESULT FloatingWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  if (message == host::WM_CREATE) {
    if (auto* create = host::FromLParam<host::CREATESTRUCTA>(lParam)) {
      BindWindowRecord(hwnd, static_cast<uint32_t>(create->lpCreateParams));
    }
    if (WindowRecord* record = WindowRecordFromHwnd(hwnd)) {
      WindowRecord* current = CurrentWindowRecord();
      record->drawNesting = current ? current->drawNesting : 0;
      AcceptDropsFor(hwnd, record);
    }
    return host::DefWindowProcA(hwnd, message, wParam, lParam);
  }
  WindowRecord* record = WindowRecordFromHwnd(hwnd);
  switch (message) {
    case host::WM_NCHITTEST:
      if (InSizeBox(hwnd, lParam)) return host::HTBOTTOMRIGHT;
      return host::DefWindowProcA(hwnd, message, wParam, lParam);
    case host::WM_KEYDOWN:
      WindowKey(record, wParam, lParam);
      return 0;
    case host::WM_SYSKEYDOWN:
      if (WindowSystemKey(record, wParam, lParam)) return 0;
      return host::DefWindowProcA(hwnd, message, wParam, lParam);
    case host::WM_ACTIVATE:
      if (record && host::LOWORD(static_cast<host::DWORD>(wParam)) != host::WA_INACTIVE) ActivateWindow(record, 1);
      return host::DefWindowProcA(hwnd, message, wParam, lParam);
    case host::WM_MOUSEACTIVATE: {
      WindowRecord* active = WindowRecordFromHwnd(host::GetActiveWindow());
      if (KeepsDocumentOnActivate(active)) return host::MA_NOACTIVATEANDEAT;
      CloseOpenPopupList();
      return host::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case host::WM_SYSCOMMAND:
      // The window's local menus sit at the top of its system menu: their
      // items (and any other program id) are routed as menu commands
      // before the system's own commands (from SC_SIZE up) reach the
      // default procedure.
      if (wParam < kFirstSystemCommand) RouteMenuCommand(record, static_cast<int>(wParam));
      return host::DefWindowProcA(hwnd, message, wParam, lParam);
    case host::WM_INITMENUPOPUP:
      // A popup of the system menu opens: every menu state is refreshed,
      // the window's own local items into that popup.
      MenuCommand(record, -1);
      RefreshLocalMenuStates(record, reinterpret_cast<host::HMENU>(wParam));
      return 0;
    case host::WM_COMMAND:
      // The choice of a popup menu the window opened.
      if (host::HIWORD(static_cast<host::DWORD>(wParam)) == 0 && record) {
        RunPendingPopupCommand(record, host::LOWORD(static_cast<host::DWORD>(wParam)));
      }
      return host::DefWindowProcA(hwnd, message, wParam, lParam);
    default:
      break;
  }
  bool handled = false;
  host::LRESULT result = CommonMessage(hwnd, record, message, wParam, lParam, &handled);
  if (handled) return result;
  return host::DefWindowProcA(hwnd, message, wParam, lParam);
}

host::LRESULT MdiClientSubclassProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  ChildState& c = C();
  switch (message) {
    case host::WM_KEYDOWN:
      if (TranslateKey(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam) >> 16)) {
        bool handled = false;
        if (Hooks().keyHook) Hooks().keyHook(CurrentKeyCharacter(), &handled);
      }
      return 0;
    case host::WM_SYSKEYDOWN: {
      const bool translated = TranslateKey(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam) >> 16) != 0;
      bool handled = false;
      if (translated && Hooks().keyHook) Hooks().keyHook(CurrentKeyCharacter(), &handled);
      NoteSystemKey(translated, handled, wParam, lParam);
      if (handled) return 0;
      break;
    }
    case host::WM_SYSCHAR:
    case host::WM_SYSKEYUP:
      if (UsedSystemKeyFollowUp(message, wParam)) return 0;
      break;
    default:
      break;
  }
  if (!c.clientProc) return host::DefWindowProcA(hwnd, message, wParam, lParam);
  return host::CallWindowProcA(c.clientProc, hwnd, message, wParam, lParam);
}

void SubclassMdiClient(host::HWND client) {
  if (!client) return;
  host::LONG mine = host::WndProcValue(MdiClientSubclassProc);
  host::LONG old = host::GetWindowLongA(client, host::GWL_WNDPROC);
  if (old == mine) return;
  C().clientProc = old;
  host::SetWindowLongA(client, host::GWL_WNDPROC, mine);
}

// ---- the wheel --------------------------------------------------------------------

host::UINT RegisterWheelMessages() {
  ChildState& c = C();
  c.driverWindow = host::FindWindowA("MouseZ", "Magellan MSWHEEL");
  c.rollMessage = host::RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  c.supportMessage = host::RegisterWindowMessageA("MSH_WHEELSUPPORT_MSG");
  c.linesMessage = host::RegisterWindowMessageA("MSH_SCROLL_LINES_MSG");
  c.support = c.supportMessage && c.driverWindow
                  ? static_cast<int>(host::SendMessageA(c.driverWindow, c.supportMessage, 0, 0))
                  : 0;
  if (!c.driverWindow) {
    c.scrollLines = 0;
  } else if (!c.linesMessage) {
    c.scrollLines = 3;
  } else {
    c.scrollLines = static_cast<int>(host::SendMessageA(c.driverWindow, c.linesMessage, 0, 0));
  }
  return c.rollMessage;
}

host::UINT WheelRollMessage() { return C().rollMessage; }
int WheelSupport() { return C().support; }
int WheelScrollLines() { return C().scrollLines; }
int AccumulatedZoomDelta() { return C().zoomDelta; }

host::LRESULT ForwardWheelRoll(host::WPARAM wParam, host::LPARAM lParam) {
  host::HWND client = MdiClientWindow();
  host::HWND active = client ? static_cast<host::HWND>(host::SendMessageA(client, host::WM_MDIGETACTIVE, 0, 0)) : 0;
  if (!active) return 1;
  return host::SendMessageA(active, C().rollMessage, wParam, lParam);
}

int HandleWheel(host::HWND hwnd, uint32_t keyState, int delta) {
  ChildState& c = C();
  if (keyState & host::MK_SHIFT) return 1;
  WindowRecord* record = WindowRecordFromHwnd(hwnd);
  if (keyState & host::MK_CONTROL) {
    c.zoomDelta += delta;
    if (c.zoomDelta >= 120 || c.zoomDelta <= -120) {
      int notches = c.zoomDelta / 120;
      c.zoomDelta %= 120;
      if (record) CallWindowHandler(record, kSlotZoom, notches, 3);
    }
    return 1;
  }
  if (record) CallWindowHandler(record, kSlotWheel, delta, c.scrollLines);
  return 1;
}

bool PostToWindow(WindowRecord* record, WindowFunction function, int32_t b, int32_t c) {
  if (!IsLiveWindowRecord(record) || !record->window || !function) return false;
  auto posted = std::make_shared<PostedWindowFunction>();
  posted->function = function;
  posted->b = b;
  posted->c = c;
  uint32_t handle = host::Objects().Add(posted);
  if (!handle) return false;
  if (!host::PostMessageA(record->window, host::WM_USER, 0, static_cast<host::LPARAM>(handle))) {
    host::Objects().Remove<PostedWindowFunction>(handle);
    return false;
  }
  record->postedFunctions.push_back(handle);
  return true;
}

int ClickCounter() { return C().clickCounter; }
int LastInputKind() { return C().lastInputKind; }
bool PaletteChanged() { return C().paletteChanged; }

void ResetChildWindowsForTesting() {
  host::LONG proc = C().clientProc;
  C() = ChildState{};
  C().clientProc = proc;
}

}  // namespace orvandel
