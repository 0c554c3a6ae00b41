// Window classes and the 32-bit values that stand for window procedures.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "host/kernel/errors.h"
#include "host/kernel/text_case.h"
#include "host/user/controls.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// A procedure at table index i is known as base + i + 1, so the first one gets 0x7FFE0001.
constexpr LONG kProcValueBase = 0x7FFE0000;

// Entries are only appended, never removed or moved to another index, so a value once handed out
// keeps naming the same procedure. The mutex guards both lookups and growth.
struct ProcTable {
  std::mutex mutex;
  std::vector<WNDPROC> procs;
};
ProcTable& Procs() {
  static ProcTable table;
  return table;
}

// A null name matches nothing; ASCII letters compare without case.
bool SameName(const std::string& a, const char* b) {
  return b && EqualNoCaseAscii(a, b);
}

}  // namespace

// The search before the append is what gives a procedure the same value each time; adding it twice
// would break comparisons of these values.
LONG WndProcValue(WNDPROC proc) {
  if (!proc) return 0;
  ProcTable& t = Procs();
  std::lock_guard lock(t.mutex);
  auto it = std::find(t.procs.begin(), t.procs.end(), proc);
  if (it != t.procs.end()) return kProcValueBase + static_cast<LONG>(it - t.procs.begin()) + 1;
  t.procs.push_back(proc);
  // After the append the size equals the new index + 1, so this agrees with the formula used for a
  // found entry.
  return kProcValueBase + static_cast<LONG>(t.procs.size());
}

WNDPROC WndProcFromValue(LONG value) {
  ProcTable& t = Procs();
  std::lock_guard lock(t.mutex);
  // Undoes WndProcValue: 0x7FFE0003 gives index 2. Zero gives a negative index and so answers
  // null.
  LONG index = value - kProcValueBase - 1;
  if (index < 0 || static_cast<size_t>(index) >= t.procs.size()) return nullptr;
  return t.procs[static_cast<size_t>(index)];
}

namespace wm {

// Control classes are registered before the search, so their names are found even if the program
// has registered nothing yet.
std::shared_ptr<WindowClass> FindClass(const char* name) {
  RegisterControlClasses();
  if (!name) return nullptr;
  // An atom given as a small number.
  uintptr_t asNumber = reinterpret_cast<uintptr_t>(name);
  for (auto& c : S().classes) {
    // A value below 0x10000 is compared with the atoms and never read as a string.
    if (asNumber < 0x10000 ? c->atom == asNumber : SameName(c->name, name)) return c;
  }
  return nullptr;
}

}  // namespace wm

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  wm::EnsureDesktop();
  // Checked before anything is stored, so a refused class leaves no trace in the list. Extra bytes
  // are limited to 40 for the class and 4096 for each window.
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 ||
      wc->cbWndExtra < 0 || wc->cbClsExtra > 40 || wc->cbWndExtra > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Names are unique across all instances and without regard to case: once "Main" exists, "MAIN"
  // is refused too.
  if (wm::FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<wm::WindowClass>();
  c->atom = wm::S().nextAtom++;
  c->name = wc->lpszClassName;
  c->style = wc->style;
  // The procedure is stored as its 32-bit value, the form in which GCL_WNDPROC reads and writes
  // it.
  c->procValue = WndProcValue(wc->lpfnWndProc);
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSm = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A menu given as a small resource number is not a string and must not be copied as one.
  if (wc->lpszMenuName && reinterpret_cast<uintptr_t>(wc->lpszMenuName) >= 0x10000) c->menuName = wc->lpszMenuName;
  c->extra.assign(static_cast<size_t>(c->clsExtra), 0);
  wm::S().classes.push_back(c);
  return c->atom;
}

// Widens the structure and leaves all further checks to RegisterClassExA. The small icon has no
// counterpart here and is not set.
ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
  auto c = wm::FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // CreateWindowExA raises this count and DestroyTree lowers it, so a class stays registered until
  // its last window is gone.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& list = wm::S().classes;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  return TRUE;
}

// The instance is ignored, as the search goes by name or atom alone.
BOOL GetClassInfoA(HINSTANCE, const char* className, WNDCLASSA* out) {
  wm::EnsureSystemClasses();
  auto c = wm::FindClass(className);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  out->style = c->style;
  out->lpfnWndProc = WndProcFromValue(c->procValue);
  out->cbClsExtra = c->clsExtra;
  out->cbWndExtra = c->wndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = nullptr;
  // Points into the class record's own string, so it must not be used after that record is gone.
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassNameA(HWND hwnd, char* buffer, int size) {
  auto w = wm::Get(hwnd);
  if (!w || !buffer || size <= 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // One byte is kept for the terminator: "Button" with size 4 gives "But" and the answer 3.
  size_t n = std::min(w->cls->name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

std::string WindowClassName(HWND hwnd) {
  auto w = wm::Get(hwnd);
  return w ? w->cls->name : std::string();
}

DWORD GetClassLongA(HWND hwnd, int index) {
  auto w = wm::Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto& c = *w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND: return c.background;
    case GCL_HCURSOR: return c.cursor;
    case GCL_HICON: return c.icon;
    case GCL_HICONSM: return c.iconSm;
    case GCL_HMODULE: return c.instance;
    case GCL_CBWNDEXTRA: return static_cast<DWORD>(c.wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<DWORD>(c.clsExtra);
    case GCL_WNDPROC: return static_cast<DWORD>(c.procValue);
    case GCL_STYLE: return c.style;
    case GCW_ATOM: return c.atom;
    default:
      // Non-negative indexes are byte offsets into the extra bytes, and all four bytes must fit:
      // with 8 extra bytes the last valid index is 4. memcpy allows unaligned offsets.
      if (index >= 0 && static_cast<size_t>(index) + 4 <= c.extra.size()) {
        DWORD v;
        std::memcpy(&v, c.extra.data() + index, 4);
        return v;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
  auto w = wm::Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Read before the switch overwrites it, since the caller gets the previous value.
  DWORD old = GetClassLongA(hwnd, index);
  auto& c = *w->cls;
  DWORD v = static_cast<DWORD>(value);
  switch (index) {
    case GCL_HBRBACKGROUND: c.background = v; break;
    case GCL_HCURSOR: c.cursor = v; break;
    case GCL_HICON: c.icon = v; break;
    case GCL_HICONSM: c.iconSm = v; break;
    // Reaches only windows created later: CreateWindowExA copies the value into each window, and
    // Send uses that copy.
    case GCL_WNDPROC: c.procValue = value; break;
    case GCL_STYLE: c.style = v; break;
    default:
      if (index >= 0 && static_cast<size_t>(index) + 4 <= c.extra.size()) {
        std::memcpy(c.extra.data() + index, &v, 4);
      } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
  }
  return old;
}

}  // namespace host
