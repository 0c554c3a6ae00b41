/*
 * Keeps one process-wide clipboard state behind a mutex: the format entries in the order they were
 * first set, who has the clipboard open, who owns it, and the registered names. A writer opens,
 * empties, sets and closes; a reader opens, gets and closes. GetClipboardData lets go of the lock
 * while the render handler runs, because the handler answers by calling SetClipboardData. Blocks
 * in the entry list belong to the clipboard and are freed when they are replaced, emptied or
 * reset.
 */
#include "host/user/clipboard.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/errors.h"
#include "host/mem/global_heap.h"

namespace host {
namespace {

// 0x10000 - 0xC000 is 0x4000, so the last index, 0x3FFF, gives id 0xFFFF and still fits 16 bits.
constexpr size_t kMaxRegisteredFormats = 0x10000 - kFirstRegisteredClipboardFormat;

struct Entry {
  UINT format = 0;
  HGLOBAL data = 0;  // 0: promised, rendered on request
};

struct State {
  std::mutex mutex;
  bool open = false;
  HWND openWindow = 0;
  std::thread::id openThread;
  // Survives CloseClipboard, so a promised format can still be requested from the window that made
  // the promise.
  HWND owner = 0;
  std::vector<Entry> entries;
  // Only appended to between resets: removing or reordering a name would change the ids already
  // handed out.
  std::vector<std::string> registered;  // id = kFirstRegisteredClipboardFormat + index
  DWORD sequence = 0;
};

State& S() {
  static State state;
  return state;
}

// Atomic because GetClipboardData reads it after letting go of the mutex.
std::atomic<ClipboardRenderHandler> renderHandler{nullptr};

// The format this thread's render handler is producing right now, so that
// the owner may set it without opening the clipboard (as on
// WM_RENDERFORMAT).
thread_local UINT renderingFormat = 0;

bool OpenByCaller(const State& s) { return s.open && s.openThread == std::this_thread::get_id(); }

// The pointer goes into the vector, so it holds only under the lock and until an entry is added or
// the list is cleared.
Entry* FindEntry(State& s, UINT format) {
  for (Entry& e : s.entries) {
    if (e.format == format) return &e;
  }
  return nullptr;
}

// Folds ASCII letters only; other bytes must match exactly.
bool SameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Frees the blocks of every format; callers hold the lock.
void FreeAll(State& s) {
  for (const Entry& e : s.entries) {
    if (e.data) GlobalFree(e.data);
  }
  s.entries.clear();
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (s.open) {
    // Opening again with the same window on the same thread succeeds but does not nest: one
    // CloseClipboard closes it.
    if (OpenByCaller(s) && s.openWindow == owner) return TRUE;
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  s.open = true;
  s.openWindow = owner;
  s.openThread = std::this_thread::get_id();
  return TRUE;
}

BOOL CloseClipboard() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!OpenByCaller(s)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  s.open = false;
  s.openWindow = 0;
  s.openThread = {};
  return TRUE;
}

BOOL EmptyClipboard() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!OpenByCaller(s)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  FreeAll(s);
  s.owner = s.openWindow;
  ++s.sequence;
  return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // While this thread renders a format, that one format may be set with the clipboard closed;
  // another format still has to pass the open and owner tests.
  bool rendering = renderingFormat != 0 && renderingFormat == format;
  if (!rendering && (!OpenByCaller(s) || s.owner == 0 || s.owner != s.openWindow)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (data != 0 && GlobalSize(data) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // One block under two formats would be freed twice.
  for (const Entry& e : s.entries) {
    if (data != 0 && e.data == data && e.format != format) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  if (Entry* e = FindEntry(s, format)) {
    // Setting the same handle again must not free it, or the entry would keep a dead block.
    if (e->data && e->data != data) GlobalFree(e->data);
    e->data = data;
  } else {
    s.entries.push_back({format, data});
  }
  ++s.sequence;
  return data;
}

HGLOBAL GetClipboardData(UINT format) {
  State& s = S();
  HWND owner = 0;
  {
    // The lock ends with this scope: std::mutex is not recursive, so a handler calling
    // SetClipboardData under it would deadlock.
    std::lock_guard lock(s.mutex);
    if (!OpenByCaller(s)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return 0;
    }
    Entry* e = FindEntry(s, format);
    if (!e) return 0;
    if (e->data) return e->data;
    owner = s.owner;
  }
  ClipboardRenderHandler handler = renderHandler.load();
  // A request for a promised format from inside a handler answers 0 instead of starting a second
  // rendering on the thread.
  if (!handler || renderingFormat != 0) return 0;
  renderingFormat = format;
  handler(owner, format);
  renderingFormat = 0;
  std::lock_guard lock(s.mutex);
  // Looked up again because the handler may have changed the vector. If it set nothing, the entry
  // still holds 0.
  Entry* e = FindEntry(s, format);
  return e ? e->data : 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return FindEntry(s, format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return static_cast<int>(s.entries.size());
}

UINT EnumClipboardFormats(UINT format) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!OpenByCaller(s)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);
  if (format == 0) return s.entries.empty() ? 0 : s.entries.front().format;
  // Stopping one short makes the last format and an unknown one both answer 0; i + 1 also avoids
  // wrapping on an empty list.
  for (size_t i = 0; i + 1 < s.entries.size(); ++i) {
    if (s.entries[i].format == format) return s.entries[i + 1].format;
  }
  return 0;
}

UINT RegisterClipboardFormatA(const char* name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = S();
  std::lock_guard lock(s.mutex);
  for (size_t i = 0; i < s.registered.size(); ++i) {
    if (SameName(s.registered[i], name)) return kFirstRegisteredClipboardFormat + static_cast<UINT>(i);
  }
  if (s.registered.size() >= kMaxRegisteredFormats) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  s.registered.emplace_back(name);
  return kFirstRegisteredClipboardFormat + static_cast<UINT>(s.registered.size() - 1);
}

int GetClipboardFormatNameA(UINT format, char* buffer, int size) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (format < kFirstRegisteredClipboardFormat || format - kFirstRegisteredClipboardFormat >= s.registered.size() ||
      !buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string& name = s.registered[format - kFirstRegisteredClipboardFormat];
  // One byte is kept for the terminator: a 10-character name with size 5 stores 4 characters and
  // answers 4.
  size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

HWND GetClipboardOwner() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.owner;
}

HWND GetOpenClipboardWindow() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.open ? s.openWindow : 0;
}

DWORD GetClipboardSequenceNumber() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.sequence;
}

void SetClipboardRenderHandler(ClipboardRenderHandler handler) { renderHandler.store(handler); }

void ResetClipboardForTesting() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  FreeAll(s);
  s.open = false;
  s.openWindow = 0;
  s.openThread = {};
  s.owner = 0;
  s.registered.clear();
}

}  // namespace host
