// The records that window calls and messages carry, and how pointers travel
// in 32-bit message parameters.
//
// A message parameter is 32 bits wide, as on the 32-bit platform, so a
// record that a message points to (CREATESTRUCT, WINDOWPOS, MINMAXINFO,
// MDICREATESTRUCT, ...) lives in the 32-bit address space and the parameter
// holds its Addr32.  `MessageBlock<T>` makes such a record for the duration
// of a call; `FromLParam<T>` reads the parameter back as a pointer.  Texts
// inside such records are Addr32 values of zero-terminated copies.
#pragma once

#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "host/mem/address_space.h"
#include "host/types.h"

namespace host {

// A window procedure.  GWL_WNDPROC and the class record hold a 32-bit value
// standing for it (see WndProcValue).
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

struct WNDCLASSA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = 0;
  HICON hIcon = 0;
  HCURSOR hCursor = 0;
  HBRUSH hbrBackground = 0;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

struct WNDCLASSEXA {
  UINT cbSize = sizeof(WNDCLASSEXA);
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = 0;
  HICON hIcon = 0;
  HCURSOR hCursor = 0;
  HBRUSH hbrBackground = 0;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
  HICON hIconSm = 0;
};

// The records below are 32-bit fields only, so they keep their platform
// sizes inside the 32-bit space.
struct CREATESTRUCTA {
  DWORD lpCreateParams;  // the caller's 32-bit creation value
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  Addr32 lpszName;   // zero-terminated copy of the title
  Addr32 lpszClass;  // zero-terminated copy of the class name
  DWORD dwExStyle;
};
static_assert(sizeof(CREATESTRUCTA) == 48);

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
static_assert(sizeof(WINDOWPOS) == 28);

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
static_assert(sizeof(MINMAXINFO) == 40);

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  Addr32 lppos;  // WINDOWPOS
};

struct MDICREATESTRUCTA {
  Addr32 szClass;
  Addr32 szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;  // reaches the child as CREATESTRUCT.lpCreateParams' record's lParam
};
static_assert(sizeof(MDICREATESTRUCTA) == 36);

struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;
  UINT idFirstChild;
};

struct PAINTSTRUCT {
  HDC hdc = 0;
  BOOL fErase = FALSE;
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags = 0;
};

using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);

// A record of type T placed in the 32-bit space for as long as the object
// lives, so that its address can travel in a message parameter.
template <class T>
class MessageBlock {
 public:
  MessageBlock() : addr_(SpaceAlloc(sizeof(T), true)) {
    if (addr_) ptr_ = new (HostPtr(addr_)) T{};
  }
  explicit MessageBlock(const T& value) : MessageBlock() {
    if (ptr_) *ptr_ = value;
  }
  ~MessageBlock() {
    if (addr_) SpaceFree(addr_);
  }
  MessageBlock(const MessageBlock&) = delete;
  MessageBlock& operator=(const MessageBlock&) = delete;

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  Addr32 addr() const { return addr_; }
  LPARAM lparam() const { return static_cast<LPARAM>(addr_); }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  Addr32 addr_ = 0;
  T* ptr_ = nullptr;
};

// A zero-terminated copy of a text in the 32-bit space.
class SpaceString {
 public:
  explicit SpaceString(std::string_view text) {
    addr_ = SpaceAlloc(static_cast<uint32_t>(text.size() + 1), true);
    if (addr_) std::memcpy(HostPtr(addr_), text.data(), text.size());
  }
  // A writable buffer of `capacity` bytes, zero-filled.
  static SpaceString Buffer(uint32_t capacity) { return SpaceString(capacity); }
  ~SpaceString() {
    if (addr_) SpaceFree(addr_);
  }
  SpaceString(SpaceString&& other) noexcept : addr_(other.addr_) { other.addr_ = 0; }
  SpaceString(const SpaceString&) = delete;
  SpaceString& operator=(const SpaceString&) = delete;

  Addr32 addr() const { return addr_; }
  LPARAM lparam() const { return static_cast<LPARAM>(addr_); }
  char* data() const { return reinterpret_cast<char*>(HostPtr(addr_)); }

 private:
  explicit SpaceString(uint32_t capacity) : addr_(SpaceAlloc(capacity ? capacity : 1, true)) {}
  Addr32 addr_ = 0;
};

// The record a message parameter points to (null for 0 or an address whose
// record would not lie inside the space).
template <class T>
T* FromLParam(LPARAM lParam) {
  Addr32 addr = static_cast<Addr32>(lParam);
  if (!InSpace(addr, sizeof(T))) return nullptr;
  return std::launder(reinterpret_cast<T*>(HostPtr(addr)));
}

// A zero-terminated text at an address of the space, read no further than
// `limit` bytes and never past the end of the space.
std::string TextAt(Addr32 addr, uint32_t limit = 0x10000);

}  // namespace host
