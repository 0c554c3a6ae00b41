/*
 * Carries dropped paths to a program in one global memory block: InjectFileDrop builds it and
 * posts its handle with WM_DROPFILES, and the query functions decode it again. Each query locks,
 * checks and reads the block afresh, so nothing is kept between calls, and a handle that fails the
 * checks yields zero or FALSE. Once posted, the block belongs to the receiver, which releases it
 * with DragFinish.
 */
#include "host/user/drop_files.h"

#include <cstring>

#include "host/mem/bytes.h"
#include "host/mem/global_heap.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"

namespace host {
namespace {

constexpr uint32_t kHeader = 20;

// The block of a drop handle and its size (null when not a drop block).
uint8_t* DropBlock(HDROP drop, uint32_t* size) {
  DWORD n = GlobalSize(drop);
  Addr32 a = GlobalLock(drop);
  // The smallest block taken is 21 bytes: the 20-byte header and the zero that ends the list.
  if (!a || n < kHeader + 1) {
    if (a) GlobalUnlock(drop);
    return nullptr;
  }
  GlobalUnlock(drop);  // the block stays put while the program holds the handle
  *size = n;
  return HostPtr(a);
}

// The paths in a drop block, never reading past its end.
std::vector<std::pair<uint32_t, uint32_t>> Names(const uint8_t* p, uint32_t size) {
  // Pairs of start and length. Names at byte 20 reading "ab", 0, "c", 0, 0 give (20, 2) and (23,
  // 1); the zero at 25 ends the list.
  std::vector<std::pair<uint32_t, uint32_t>> out;
  uint32_t offset;
  std::memcpy(&offset, p, 4);
  if (offset < kHeader || offset >= size) return out;
  uint32_t i = offset;
  while (i < size && p[i] != 0) {
    uint32_t start = i;
    while (i < size && p[i] != 0) ++i;
    if (i >= size) break;  // unterminated: ignore the rest
    out.emplace_back(start, i - start);
    ++i;
  }
  return out;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (!IsWindow(hwnd)) return;
  DWORD ex = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  ex = accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES);
  SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<LONG>(ex));
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
  uint32_t blockSize = 0;
  const uint8_t* p = DropBlock(drop, &blockSize);
  if (!p) return 0;
  auto names = Names(p, blockSize);
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
  if (index >= names.size()) return 0;
  auto [start, len] = names[index];
  if (!buffer) return len;
  // Must come before size - 1, which would wrap around for zero. A 5-byte path with size 4 copies
  // 3 bytes and a zero.
  if (size == 0) return 0;
  uint32_t n = len < size - 1 ? len : size - 1;
  std::memcpy(buffer, p + start, n);
  buffer[n] = 0;
  return n;
}

BOOL DragQueryPoint(HDROP drop, POINT* pt) {
  uint32_t blockSize = 0;
  const uint8_t* p = DropBlock(drop, &blockSize);
  if (!p || !pt) return FALSE;
  std::memcpy(&pt->x, p + 4, 4);
  std::memcpy(&pt->y, p + 8, 4);
  uint32_t nc;
  std::memcpy(&nc, p + 12, 4);
  return nc ? FALSE : TRUE;
}

void DragFinish(HDROP drop) { GlobalFree(drop); }

bool InjectFileDrop(HWND hwnd, POINT client, const std::vector<std::string>& paths) {
  HWND target = hwnd;
  POINT pt = client;
  // Maps the point at each step up, so it ends in the client coordinates of the window that gets
  // the message.
  while (target && !(static_cast<DWORD>(GetWindowLongA(target, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES)) {
    if (!(static_cast<DWORD>(GetWindowLongA(target, GWL_STYLE)) & WS_CHILD)) return false;
    HWND parent = GetParent(target);
    MapWindowPoints(target, parent, &pt, 1);
    target = parent;
  }
  if (!target) return false;
  uint32_t total = kHeader + 1;
  for (auto& s : paths) total += static_cast<uint32_t>(s.size()) + 1;
  // Paths "/a" and "/bc" need 21 + 3 + 4 = 28 bytes. The zeroed memory supplies the terminators
  // and both header flags, which are not written below.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
  if (!h) return false;
  Addr32 a = GlobalLock(h);
  uint8_t* p = HostPtr(a);
  uint32_t v = kHeader;
  std::memcpy(p, &v, 4);
  std::memcpy(p + 4, &pt.x, 4);
  std::memcpy(p + 8, &pt.y, 4);
  uint32_t off = kHeader;
  for (auto& s : paths) {
    std::memcpy(p + off, s.data(), s.size());
    off += static_cast<uint32_t>(s.size()) + 1;
  }
  GlobalUnlock(h);
  if (!PostMessageA(target, WM_DROPFILES, h, 0)) {
    GlobalFree(h);
    return false;
  }
  return true;
}

}  // namespace host
