// Program objects kept in a window's 32-bit fields: a handle of the object
// table (host/object_table.h) stored in the window's extra bytes (4 bytes of
// the class's cbWndExtra at `index`) or in a dialog's DWL_USER.  A window
// keeps the handle for its life and removes the object when it is destroyed
// (WM_NCDESTROY).
//
// User-interface thread only (the window calls are); an engine thread that
// was given a handle looks it up with Objects().Get<T> directly.
#pragma once

#include <memory>

#include "host/kernel/errors.h"
#include "host/object_table.h"
#include "host/types.h"
#include "host/user/dialog_manager.h"
#include "host/user/window_calls.h"

namespace host {

// Stores the handle at `index` of the window's extra bytes (or DWL_USER);
// false when the window or the index is not there.
// The thread's last error is kept on success.
inline bool SetWindowObject(HWND hwnd, int index, ObjectHandle handle) {
  DWORD saved = GetLastError();
  SetLastError(0);
  SetWindowLongA(hwnd, index, static_cast<LONG>(handle));
  if (GetLastError() != 0) return false;
  SetLastError(saved);
  return true;
}

// The handle at `index` (0 when the window or the index is not there); the
// thread's last error is kept.
inline ObjectHandle WindowObjectHandle(HWND hwnd, int index) {
  DWORD saved = GetLastError();
  auto handle = static_cast<ObjectHandle>(GetWindowLongA(hwnd, index));
  SetLastError(saved);
  return handle;
}

// The object the window keeps at `index` when it was added as a T, else null
// (also for a window without one, a stale handle or a handle of another type).
template <class T>
std::shared_ptr<T> WindowObject(HWND hwnd, int index) {
  return Objects().Get<T>(WindowObjectHandle(hwnd, index));
}

// The same for a dialog's DWL_USER.
template <class T>
std::shared_ptr<T> DialogObject(HWND dialog) {
  return WindowObject<T>(dialog, DWL_USER);
}

}  // namespace host
