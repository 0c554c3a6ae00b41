// Window longs, texts, relations and enumeration.
#include <algorithm>
#include <cstring>

#include "host/gdi/window_dc.h"
#include "host/kernel/errors.h"
#include "host/user/activation.h"
#include "host/user/dde.h"
#include "host/user/dialog_manager.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {

// Reads and changes what a window record holds: its long and word fields, its text, and its links
// to parent, owner, siblings and children. Handles are looked up with wm::Get, and code that sends
// messages looks the window up again where the handler may have destroyed it. Text goes through
// messages so that the window procedure can answer, while WindowText reads the stored string. The
// two enumerations walk copies of the child lists, because the callback may create or destroy
// windows. Changes of style, parent or enabled state also bump the window geometry generation.
LONG GetWindowLongA(HWND hwnd, int index) {
  auto w = wm::Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_WNDPROC: return w->procValue;
    case GWL_HINSTANCE: return static_cast<LONG>(w->instance);
    case GWL_HWNDPARENT:
      return static_cast<LONG>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWL_ID: return static_cast<LONG>(w->menuOrId);
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: {
      LONG dialogLong = 0;
      // A dialog's own longs are asked first, so an index they claim does not reach the extra
      // bytes.
      if (wm::GetDialogLong(*w, index, &dialogLong)) return dialogLong;
      // All 4 bytes must fit: with 8 extra bytes index 4 passes and index 5 fails. The sign is
      // tested before the cast, which would turn a negative index into a huge one.
      if (index >= 0 && static_cast<size_t>(index) + 4 <= w->extra.size()) {
        LONG v;
        // Copied bytewise, since index need not be a multiple of 4.
        std::memcpy(&v, w->extra.data() + index, 4);
        return v;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
  }
}

// Returns the previous value. 0 can be a real old value and success does not clear the last error,
// so a caller that must detect failure sets the error to 0 first, as SetWindowObject does.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  auto w = wm::Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG old = 0;
  switch (index) {
    case GWL_WNDPROC:
      old = w->procValue;
      // Checked before the store, so a refused value leaves the old procedure in place.
      if (!WndProcFromValue(value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->procValue = value;
      return old;
    case GWL_HINSTANCE:
      old = static_cast<LONG>(w->instance);
      w->instance = static_cast<HINSTANCE>(value);
      return old;
    case GWL_HWNDPARENT:
      // A child goes through SetParent, which also moves it between the child lists; writing the
      // field alone would leave those lists wrong.
      if (w->style & WS_CHILD) return static_cast<LONG>(SetParent(hwnd, static_cast<HWND>(value)));
      old = static_cast<LONG>(w->owner);
      // The owner is kept as a top-level window: given a control, its root becomes the owner. 0
      // clears the owner.
      w->owner = value ? wm::RootOf(static_cast<HWND>(value)) : 0;
      wm::EnforceTopLevelOrder();
      return old;
    case GWL_ID:
      old = static_cast<LONG>(w->menuOrId);
      w->menuOrId = static_cast<HMENU>(value);
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // WM_STYLECHANGING/WM_STYLECHANGED carry a pair of old and new styles.
      struct STYLESTRUCT {
        DWORD styleOld;
        DWORD styleNew;
      };
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      old = static_cast<LONG>(field);
      MessageBlock<STYLESTRUCT> ss;
      if (ss) {
        ss->styleOld = field;
        ss->styleNew = static_cast<DWORD>(value);
        wm::Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), ss.lparam());
        // The handler may destroy the window; nothing is stored then.
        if (!wm::Get(hwnd)) return old;
        // Taken from the block and not from value, because the WM_STYLECHANGING handler may have
        // edited styleNew.
        field = ss->styleNew;
        wm::Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), ss.lparam());
      } else {
        // Without a message block the style still changes, but no messages are sent.
        field = static_cast<DWORD>(value);
      }
      // The client area is not recomputed here; SetWindowPos with SWP_FRAMECHANGED does that after
      // a change of frame styles.
      BumpWindowGeometryGeneration();
      return old;
    }
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default: {
      bool dialogOk = true;
      // A true result means the dialog claimed the index; dialogOk then tells whether it accepted
      // the value.
      if (wm::SetDialogLong(*w, index, value, &old, &dialogOk)) {
        if (!dialogOk) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return 0;
        }
        return old;
      }
      if (index >= 0 && static_cast<size_t>(index) + 4 <= w->extra.size()) {
        std::memcpy(&old, w->extra.data() + index, 4);
        std::memcpy(w->extra.data() + index, &value, 4);
        return old;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
  }
}

// Reads 2 extra bytes, or the low 16 bits of the id for GWL_ID. Unlike GetWindowLongA, a bad
// handle gives 0 without setting the last error.
WORD GetWindowWord(HWND hwnd, int index) {
  auto w = wm::Get(hwnd);
  if (!w) return 0;
  if (index >= 0 && static_cast<size_t>(index) + 2 <= w->extra.size()) {
    WORD v;
    std::memcpy(&v, w->extra.data() + index, 2);
    return v;
  }
  if (index == GWL_ID) return static_cast<WORD>(w->menuOrId);
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// Writes reach the extra bytes only; the id is changed with SetWindowLongA.
WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  auto w = wm::Get(hwnd);
  if (!w) return 0;
  if (index >= 0 && static_cast<size_t>(index) + 2 <= w->extra.size()) {
    WORD old;
    std::memcpy(&old, w->extra.data() + index, 2);
    std::memcpy(w->extra.data() + index, &value, 2);
    return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  if (!wm::Get(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The message carries the address of this copy, not the caller's pointer. A null text is sent as
  // an empty string.
  SpaceString copy(text ? text : "");
  return wm::Send(hwnd, WM_SETTEXT, 0, copy.lparam()) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Cleared early, so each failure below leaves the caller an empty string.
  buffer[0] = 0;
  if (!wm::Get(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  SpaceString space = SpaceString::Buffer(static_cast<uint32_t>(size));
  if (!space.addr()) return 0;
  LRESULT n = wm::Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), space.lparam());
  if (n < 0) n = 0;
  // The count comes from the window procedure and may not fit. With size 10 an answer of 12
  // becomes 9, and the terminator goes to buffer[9].
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, space.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!wm::Get(hwnd)) return 0;
  return wm::Send(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

// Sends no message, so the result can differ from GetWindowTextA when a window procedure answers
// WM_GETTEXT itself.
std::string WindowText(HWND hwnd) {
  auto w = wm::Get(hwnd);
  return w ? w->text : std::string();
}

namespace {

// Folds only a to z, independent of the locale; other bytes must be equal.
bool SameNameNoCase(const std::string& a, const char* b) {
  size_t len = std::strlen(b);
  if (a.size() != len) return false;
  for (size_t i = 0; i < len; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool Matches(const wm::Window& w, const char* className, const char* title) {
  if (className) {
    uintptr_t n = reinterpret_cast<uintptr_t>(className);
    // A className value below 0x10000 is a class atom and must not be read as a string. A null
    // className or title matches any window, and a title is compared with case.
    if (n < 0x10000 ? w.cls->atom != n : !SameNameNoCase(w.cls->name, className)) return false;
  }
  if (title && w.text != title) return false;
  return true;
}

}  // namespace

// Searches direct children only, starting after childAfter, so passing the previous result back
// walks through the matches. A childAfter that is not a child of the parent ends the search with
// 0.
HWND FindWindowExA(HWND parent, HWND childAfter, const char* className, const char* title) {
  wm::EnsureDesktop();
  auto p = wm::Get(parent ? parent : wm::S().desktop);
  if (!p) return 0;
  std::vector<HWND> list = p->children;
  auto it = list.begin();
  if (childAfter) {
    it = std::find(list.begin(), list.end(), childAfter);
    if (it == list.end()) return 0;
    ++it;
  }
  for (; it != list.end(); ++it) {
    auto w = wm::Get(*it);
    if (w && Matches(*w, className, title)) return w->hwnd;
  }
  return 0;
}

// Windows of this process win. Others are asked only when a title is given, so a search by class
// alone stays local.
HWND FindWindowA(const char* className, const char* title) {
  HWND h = FindWindowExA(0, 0, className, title);
  // Another process of the program may own it (a second start looks for the first).
  if (!h && title) h = wm::FindRemoteWindow(className, title);
  return h;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  auto w = wm::Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Children and owner are answered before the sibling list is needed.
  if (cmd == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  auto& list = wm::SiblingsOf(*w);
  if (list.empty()) return 0;
  switch (cmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: {
      auto it = std::find(list.begin(), list.end(), hwnd);
      // The end test must come first, since it + 1 is not valid on the end iterator. The last
      // sibling has no next and gives 0.
      if (it == list.end() || it + 1 == list.end()) return 0;
      return *(it + 1);
    }
    case GW_HWNDPREV: {
      auto it = std::find(list.begin(), list.end(), hwnd);
      if (it == list.end() || it == list.begin()) return 0;
      return *(it - 1);
    }
    default: return 0;
  }
}

HWND GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

HWND GetTopWindow(HWND hwnd) {
  wm::EnsureDesktop();
  auto w = wm::Get(hwnd ? hwnd : wm::S().desktop);
  if (!w || w->children.empty()) return 0;
  return w->children.front();
}

// An owned window without WS_POPUP or WS_CHILD gives 0 here, though GetWindow with GW_OWNER names
// its owner.
HWND GetParent(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return 0;
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return 0;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto w = wm::Get(hwnd);
  if (!w || hwnd == wm::S().desktop) return 0;
  switch (flags) {
    // This is the parent link even for a popup, for which GetParent gives the owner.
    case GA_PARENT: return w->parent;
    case GA_ROOT: return wm::RootOf(hwnd);
    case GA_ROOTOWNER: {
      HWND h = wm::RootOf(hwnd);
      // Climbs from root to owner to that owner's root. The limit of 64 steps ends the walk should
      // owners form a ring.
      for (int i = 0; i < 64; ++i) {
        auto r = wm::Get(h);
        if (!r || !r->owner) break;
        h = wm::RootOf(r->owner);
      }
      return h;
    }
    default: return 0;
  }
}

// Climbs only while WS_CHILD is set, so an owned popup is not a child of its owner, and a window
// is not a child of itself.
BOOL IsChild(HWND parent, HWND hwnd) {
  auto w = wm::Get(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = wm::Get(w->parent);
  }
  return FALSE;
}

// Returns the former parent. The style bits WS_CHILD and WS_POPUP are left for the caller to
// change.
HWND SetParent(HWND child, HWND newParent) {
  auto w = wm::Get(child);
  wm::EnsureDesktop();
  HWND target = newParent ? newParent : wm::S().desktop;
  auto p = wm::Get(target);
  if (!w || !p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  HWND old = w->parent;
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Hidden while still linked to the old parent, so that the area it covered there is invalidated.
  if (visible) ShowWindow(child, SW_HIDE);
  // Must run before parent is overwritten, while the record still names the list it is in.
  wm::RemoveFromParent(*w);
  w->parent = target;
  wm::InsertInZOrder(*w, HWND_TOP);
  wm::ResizeSurface(*w);
  if (visible) ShowWindow(child, SW_SHOW);
  BumpWindowGeometryGeneration();
  return old;
}

namespace {
// Depth first, each window before its children. False means the callback stopped the walk; a
// window that no longer exists counts as finished and gives true.
bool EnumTree(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  auto p = wm::Get(parent);
  if (!p) return true;
  std::vector<HWND> kids = p->children;
  for (HWND h : kids) {
    // An earlier callback may have destroyed this window after the list was copied.
    if (!wm::Get(h)) continue;
    if (!proc(h, lParam)) return false;
    if (!EnumTree(h, proc, lParam)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  wm::EnsureDesktop();
  return EnumTree(parent ? parent : wm::S().desktop, proc, lParam) ? TRUE : FALSE;
}

// Visits the desktop's direct children only, where EnumChildWindows also goes down into theirs.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  wm::EnsureDesktop();
  auto d = wm::Get(wm::S().desktop);
  std::vector<HWND> list = d ? d->children : std::vector<HWND>{};
  for (HWND h : list) {
    if (!wm::Get(h)) continue;
    if (!proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

// Looks at direct children only; with duplicate ids the first in the child list wins.
HWND GetDlgItem(HWND parent, int id) {
  auto p = wm::Get(parent);
  if (!p) return 0;
  for (HWND h : p->children) {
    auto w = wm::Get(h);
    if (w && static_cast<int>(w->menuOrId) == id) return h;
  }
  return 0;
}

// menuOrId holds the control id when WS_CHILD is set and the menu otherwise, so this and GetMenu
// each give 0 for the other kind.
int GetDlgCtrlID(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w || !(w->style & WS_CHILD)) return 0;
  return static_cast<int>(w->menuOrId);
}

HMENU GetMenu(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w || (w->style & WS_CHILD)) return 0;
  return w->menuOrId;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  auto w = wm::Get(hwnd);
  if (!w || (w->style & WS_CHILD)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool hadMenu = w->menuOrId != 0;
  w->menuOrId = menu;
  // Only gaining or losing a menu recomputes the frame; replacing one menu by another skips it.
  if (hadMenu != (menu != 0)) {
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL IsWindowVisible(HWND hwnd) { return wm::IsVisibleChain(hwnd) ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND hwnd) {
  auto w = wm::Get(hwnd);
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  auto w = wm::Get(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  bool nowDisabled = !enable;
  // Without a change no WM_ENABLE is sent. The result is the earlier disabled state, not success.
  if (nowDisabled == static_cast<bool>(wasDisabled)) return wasDisabled;
  if (nowDisabled) {
    w->style |= WS_DISABLED;
    // A disabled window keeps neither the focus nor the capture.
    if (wm::S().focus == hwnd || IsChild(hwnd, wm::S().focus)) SetFocus(0);
    if (wm::S().capture == hwnd) ReleaseCapture();
  } else {
    w->style &= ~WS_DISABLED;
  }
  // Sent after the style bit has changed, so a handler that calls IsWindowEnabled sees the new
  // state.
  wm::Send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  BumpWindowGeometryGeneration();
  return wasDisabled;
}

}  // namespace host
