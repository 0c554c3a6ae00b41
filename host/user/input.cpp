/*
 * Keeps the keyboard and mouse state and turns raw input into window messages. Injecting calls
 * update the asynchronous keys and cursor under one mutex, then queue a raw input. RouteInput
 * later picks the target window, fills in an MSG and reports the key change as a KeyEffect, which
 * ApplyKeyEffect writes to the thread key state; until then routing sees the keys as they were
 * before the event. MouseActivateOnTake activates the clicked window where needed and answers
 * whether the message should still be delivered. The thread key state and the last click have no
 * lock, so they belong to the user-interface thread alone.
 */
#include "host/user/input.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "host/kernel/clock.h"
#include "host/user/activation.h"
#include "host/user/input_state.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// The scan code alone does not identify a key: 0x47 is Num 7 without the extended flag and Home
// with it. The characters are 0 for keys that produce none.
struct KeyEntry {
  UINT vk;
  UINT scan;
  bool extended;
  const char* name;
  char plain;
  char shifted;
};

// The US keyboard: virtual key, scan code, extended, key name, characters.
constexpr KeyEntry kKeys[] = {
    {VK_ESCAPE, 0x01, false, "Esc", 27, 27},
    {'1', 0x02, false, "1", '1', '!'}, {'2', 0x03, false, "2", '2', '@'}, {'3', 0x04, false, "3", '3', '#'},
    {'4', 0x05, false, "4", '4', '$'}, {'5', 0x06, false, "5", '5', '%'}, {'6', 0x07, false, "6", '6', '^'},
    {'7', 0x08, false, "7", '7', '&'}, {'8', 0x09, false, "8", '8', '*'}, {'9', 0x0A, false, "9", '9', '('},
    {'0', 0x0B, false, "0", '0', ')'},
    {VK_OEM_MINUS, 0x0C, false, "-", '-', '_'}, {VK_OEM_PLUS, 0x0D, false, "=", '=', '+'},
    {VK_BACK, 0x0E, false, "Backspace", 8, 8}, {VK_TAB, 0x0F, false, "Tab", 9, 9},
    {'Q', 0x10, false, "Q", 'q', 'Q'}, {'W', 0x11, false, "W", 'w', 'W'}, {'E', 0x12, false, "E", 'e', 'E'},
    {'R', 0x13, false, "R", 'r', 'R'}, {'T', 0x14, false, "T", 't', 'T'}, {'Y', 0x15, false, "Y", 'y', 'Y'},
    {'U', 0x16, false, "U", 'u', 'U'}, {'I', 0x17, false, "I", 'i', 'I'}, {'O', 0x18, false, "O", 'o', 'O'},
    {'P', 0x19, false, "P", 'p', 'P'},
    {VK_OEM_4, 0x1A, false, "[", '[', '{'}, {VK_OEM_6, 0x1B, false, "]", ']', '}'},
    {VK_RETURN, 0x1C, false, "Enter", 13, 13}, {VK_CONTROL, 0x1D, false, "Ctrl", 0, 0},
    {'A', 0x1E, false, "A", 'a', 'A'}, {'S', 0x1F, false, "S", 's', 'S'}, {'D', 0x20, false, "D", 'd', 'D'},
    {'F', 0x21, false, "F", 'f', 'F'}, {'G', 0x22, false, "G", 'g', 'G'}, {'H', 0x23, false, "H", 'h', 'H'},
    {'J', 0x24, false, "J", 'j', 'J'}, {'K', 0x25, false, "K", 'k', 'K'}, {'L', 0x26, false, "L", 'l', 'L'},
    {VK_OEM_1, 0x27, false, ";", ';', ':'}, {VK_OEM_7, 0x28, false, "'", '\'', '"'},
    {VK_OEM_3, 0x29, false, "`", '`', '~'}, {VK_SHIFT, 0x2A, false, "Shift", 0, 0},
    {VK_OEM_5, 0x2B, false, "\\", '\\', '|'},
    {'Z', 0x2C, false, "Z", 'z', 'Z'}, {'X', 0x2D, false, "X", 'x', 'X'}, {'C', 0x2E, false, "C", 'c', 'C'},
    {'V', 0x2F, false, "V", 'v', 'V'}, {'B', 0x30, false, "B", 'b', 'B'}, {'N', 0x31, false, "N", 'n', 'N'},
    {'M', 0x32, false, "M", 'm', 'M'},
    {VK_OEM_COMMA, 0x33, false, ",", ',', '<'}, {VK_OEM_PERIOD, 0x34, false, ".", '.', '>'},
    {VK_OEM_2, 0x35, false, "/", '/', '?'}, {VK_RSHIFT, 0x36, false, "Right Shift", 0, 0},
    {VK_MULTIPLY, 0x37, false, "Num *", '*', '*'}, {VK_MENU, 0x38, false, "Alt", 0, 0},
    {VK_SPACE, 0x39, false, "Space", ' ', ' '}, {VK_CAPITAL, 0x3A, false, "Caps Lock", 0, 0},
    {VK_F1, 0x3B, false, "F1", 0, 0}, {VK_F1 + 1, 0x3C, false, "F2", 0, 0}, {VK_F1 + 2, 0x3D, false, "F3", 0, 0},
    {VK_F1 + 3, 0x3E, false, "F4", 0, 0}, {VK_F1 + 4, 0x3F, false, "F5", 0, 0}, {VK_F1 + 5, 0x40, false, "F6", 0, 0},
    {VK_F1 + 6, 0x41, false, "F7", 0, 0}, {VK_F1 + 7, 0x42, false, "F8", 0, 0}, {VK_F1 + 8, 0x43, false, "F9", 0, 0},
    {VK_F1 + 9, 0x44, false, "F10", 0, 0}, {VK_NUMLOCK, 0x45, false, "Num Lock", 0, 0},
    {VK_SCROLL, 0x46, false, "Scroll Lock", 0, 0},
    {VK_NUMPAD0 + 7, 0x47, false, "Num 7", '7', '7'}, {VK_NUMPAD0 + 8, 0x48, false, "Num 8", '8', '8'},
    {VK_NUMPAD0 + 9, 0x49, false, "Num 9", '9', '9'}, {VK_SUBTRACT, 0x4A, false, "Num -", '-', '-'},
    {VK_NUMPAD0 + 4, 0x4B, false, "Num 4", '4', '4'}, {VK_NUMPAD0 + 5, 0x4C, false, "Num 5", '5', '5'},
    {VK_NUMPAD0 + 6, 0x4D, false, "Num 6", '6', '6'}, {VK_ADD, 0x4E, false, "Num +", '+', '+'},
    {VK_NUMPAD0 + 1, 0x4F, false, "Num 1", '1', '1'}, {VK_NUMPAD0 + 2, 0x50, false, "Num 2", '2', '2'},
    {VK_NUMPAD0 + 3, 0x51, false, "Num 3", '3', '3'}, {VK_NUMPAD0, 0x52, false, "Num 0", '0', '0'},
    {VK_DECIMAL, 0x53, false, "Num Del", '.', '.'},
    {VK_F1 + 10, 0x57, false, "F11", 0, 0}, {VK_F1 + 11, 0x58, false, "F12", 0, 0},
    // The extended block.
    {VK_RETURN, 0x1C, true, "Num Enter", 13, 13}, {VK_RCONTROL, 0x1D, true, "Right Ctrl", 0, 0},
    {VK_DIVIDE, 0x35, true, "Num /", '/', '/'}, {VK_RMENU, 0x38, true, "Right Alt", 0, 0},
    {VK_HOME, 0x47, true, "Home", 0, 0}, {VK_UP, 0x48, true, "Up", 0, 0}, {VK_PRIOR, 0x49, true, "Page Up", 0, 0},
    {VK_LEFT, 0x4B, true, "Left", 0, 0}, {VK_RIGHT, 0x4D, true, "Right", 0, 0}, {VK_END, 0x4F, true, "End", 0, 0},
    {VK_DOWN, 0x50, true, "Down", 0, 0}, {VK_NEXT, 0x51, true, "Page Down", 0, 0},
    {VK_INSERT, 0x52, true, "Insert", 0, 0}, {VK_DELETE, 0x53, true, "Delete", 0, 0},
    {VK_LWIN, 0x5B, true, "Left Windows", 0, 0}, {VK_RWIN, 0x5C, true, "Right Windows", 0, 0},
    {VK_APPS, 0x5D, true, "Application", 0, 0},
};

// Prefers the entry with the requested extended flag and otherwise takes the first entry for that
// key. VK_RETURN has two entries, so the flag chooses between Enter and Num Enter, while VK_HOME
// is found either way. Null means the table lacks the key.
const KeyEntry* ByVk(UINT vk, bool preferExtended) {
  const KeyEntry* plain = nullptr;
  for (auto& k : kKeys) {
    if (k.vk != vk) continue;
    if (k.extended == preferExtended) return &k;
    if (!plain) plain = &k;
  }
  // The extended keys that share a scan code with a keypad key.
  return plain;
}

// Needs an exact match on both values and does not fall back: 0x48 is Num 8 when plain and Up when
// extended. A caller that wants a fallback has to ask twice.
const KeyEntry* ByScan(UINT scan, bool extended) {
  for (auto& k : kKeys) {
    if (k.scan == scan && k.extended == extended) return &k;
  }
  return nullptr;
}

// The mutex guards all the fields here, and the queries hand out copies so that nothing refers to
// them after the lock is released.
struct InputGlobals {
  std::mutex mutex;  // the asynchronous state is written by injecting threads
  std::array<BYTE, 256> async{};
  POINT cursor{640, 512};
  std::vector<UINT> beeps;
  std::vector<MenuModeRequest> menuRequests;
};
InputGlobals& G() {
  static InputGlobals g;
  return g;
}

// Thread key state (user-interface thread): bit 7 down, bit 0 toggled.
std::array<BYTE, 256>& ThreadKeys() {
  // One array for the whole process, not one per thread, and without a lock. Other threads must
  // keep to the asynchronous state.
  static std::array<BYTE, 256> keys{};
  return keys;
}

// These two are atomic so they can be read and replaced from any thread without taking the input
// mutex.
std::atomic<UINT> doubleClickTime{500};
std::atomic<MenuModeHandler> menuHandler{nullptr};

// The last button-down, for double clicks.
struct LastClick {
  HWND hwnd = 0;
  // Holds the single-press message, which encodes both the button and client or non-client area,
  // so a left press followed by a right one does not pair up.
  UINT message = 0;
  DWORD time = 0;
  POINT pt;
  bool valid = false;
};
LastClick lastClick;

bool KeyDownIn(const std::array<BYTE, 256>& keys, UINT vk) { return (keys[vk & 0xFF] & 0x80) != 0; }

// Built from the thread key state, so the flags match the messages already taken from the queue
// rather than what is physically held now.
WPARAM MouseKeys() {
  auto& k = ThreadKeys();
  WPARAM w = 0;
  if (KeyDownIn(k, VK_LBUTTON)) w |= MK_LBUTTON;
  if (KeyDownIn(k, VK_RBUTTON)) w |= MK_RBUTTON;
  if (KeyDownIn(k, VK_MBUTTON)) w |= MK_MBUTTON;
  if (KeyDownIn(k, VK_SHIFT)) w |= MK_SHIFT;
  if (KeyDownIn(k, VK_CONTROL)) w |= MK_CONTROL;
  return w;
}

// The caller must hold the input mutex. The toggle bit flips when a key goes from up to down, so
// auto-repeat leaves it alone: starting at 0x00, a press gives 0x81, release 0x01, the next press
// 0x80 and release 0x00.
void SetAsync(UINT vk, bool down) {
  BYTE& b = G().async[vk & 0xFF];
  if (down) {
    if (!(b & 0x80)) b ^= 0x01;
    b |= 0x80;
  } else {
    b &= static_cast<BYTE>(~0x80);
  }
}

// Any number other than 1 or 2 counts as the left button.
UINT ButtonVk(int button) { return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON; }

// Stamps the time at injection, not at delivery, so double-click timing does not depend on how
// long the input waits in the queue.
wm::RawInput NewRaw(wm::RawInput::Kind kind, POINT pt) {
  wm::RawInput r;
  r.kind = kind;
  r.pt = pt;
  r.time = GetTickCount();
  return r;
}

}  // namespace

SHORT GetAsyncKeyState(int vk) {
  std::lock_guard lock(G().mutex);
  // The mask keeps a negative or oversized key code inside the array. The toggle bit stored beside
  // the down bit is not reported.
  return (G().async[static_cast<size_t>(vk) & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int vk) {
  BYTE b = ThreadKeys()[static_cast<size_t>(vk) & 0xFF];
  SHORT r = 0;
  // Sets the sign bit as well as bit 7, so callers may test for a negative value or for 0x80. A
  // stored 0x81 comes back as 0xFF81.
  if (b & 0x80) r = static_cast<SHORT>(0xFF80);
  if (b & 0x01) r = static_cast<SHORT>(r | 1);
  return r;
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(state, ThreadKeys().data(), 256);
  return TRUE;
}

// Replaces the thread key state alone, so GetKeyState sees the change and GetAsyncKeyState does
// not.
BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(ThreadKeys().data(), state, 256);
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  std::lock_guard lock(G().mutex);
  *pt = G().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  RECT v = VirtualScreenRect();
  // Right and bottom are exclusive, hence the minus one: on a screen 1280 wide starting at 0, the
  // largest x is 1279.
  x = std::clamp<int>(x, v.left, v.right - 1);
  y = std::clamp<int>(y, v.top, v.bottom - 1);
  {
    // The lock ends before the input is queued. The mutex is not recursive, so queueing under it
    // would deadlock if that path came back to the input state.
    std::lock_guard lock(G().mutex);
    G().cursor = POINT{x, y};
  }
  // Moving the cursor makes a mouse move, as on the platform.
  wm::QueueRawInput(NewRaw(wm::RawInput::MouseMove, POINT{x, y}));
  return TRUE;
}

UINT MapVirtualKeyA(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_VSC: {
      // The table lists the left modifiers under their generic codes, so left codes are folded
      // first. VK_RSHIFT has its own entry and keeps its own scan code, 0x36.
      if (code == VK_LSHIFT) code = VK_SHIFT;
      if (code == VK_LCONTROL) code = VK_CONTROL;
      if (code == VK_LMENU) code = VK_MENU;
      const KeyEntry* k = ByVk(code, false);
      return k ? k->scan : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
      // Searches the plain entries alone, so 0x47 gives the keypad 7 and not Home.
      const KeyEntry* k = ByScan(code & 0xFF, false);
      if (!k) return 0;
      // The EX form tells left from right and the other form does not: 0x36 gives VK_RSHIFT here
      // but VK_SHIFT below, and 0x2A gives VK_LSHIFT here but VK_SHIFT below.
      if (mapType == MAPVK_VSC_TO_VK_EX) {
        if (k->vk == VK_SHIFT) return VK_LSHIFT;
        if (k->vk == VK_CONTROL) return VK_LCONTROL;
        if (k->vk == VK_MENU) return VK_LMENU;
      } else if (k->vk == VK_RSHIFT) {
        return VK_SHIFT;
      }
      return k->vk;
    }
    case MAPVK_VK_TO_CHAR: {
      // Letters map to their capital, while the table's unshifted character is lower case, so they
      // must be answered before the lookup.
      if (code >= 'A' && code <= 'Z') return code;
      const KeyEntry* k = ByVk(code, false);
      // Control characters pass for these four keys, so VK_RETURN gives 13. Keys without a
      // character, such as F1, give 0.
      if (!k || !k->plain || k->plain < 32) return (k && (k->vk == VK_BACK || k->vk == VK_TAB || k->vk == VK_RETURN || k->vk == VK_ESCAPE)) ? static_cast<UINT>(k->plain) : 0;
      return static_cast<UINT>(static_cast<unsigned char>(k->plain));
    }
    default: return 0;
  }
}

int GetKeyNameTextA(LONG lParam, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // The argument is laid out like the lParam of a key message: scan code in bits 16 to 23,
  // extended flag in bit 24, and bit 25 set when left and right need not be told apart.
  UINT scan = (static_cast<ULONG>(lParam) >> 16) & 0xFF;
  bool extended = (static_cast<ULONG>(lParam) >> 24) & 1;
  bool dontCare = (static_cast<ULONG>(lParam) >> 25) & 1;
  const KeyEntry* k = ByScan(scan, extended);
  // An extended scan code with no entry of its own takes the name of the plain key, so an extended
  // 0x1E is still "A".
  if (!k && extended) k = ByScan(scan, false);
  if (!k) {
    buffer[0] = 0;
    return 0;
  }
  const char* name = k->name;
  if (dontCare) {
    if (k->vk == VK_RSHIFT) name = "Shift";
    if (k->vk == VK_RCONTROL) name = "Ctrl";
    if (k->vk == VK_RMENU) name = "Alt";
  }
  // Truncates to leave room for the null: with a size of 4, "Backspace" becomes "Bac" and the
  // result is 3.
  size_t n = std::min(std::strlen(name), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// Caps Lock plays no part; the caller decides what counts as shifted. An unknown key and a key
// without a character both give 0.
char CharacterForKey(UINT vk, bool shift) {
  const KeyEntry* k = ByVk(vk, false);
  if (!k) return 0;
  return shift ? k->shifted : k->plain;
}

UINT GetDoubleClickTime() { return doubleClickTime.load(); }
BOOL SetDoubleClickTime(UINT ms) {
  // Zero restores the default of 500 milliseconds.
  doubleClickTime.store(ms ? ms : 500);
  return TRUE;
}

// Makes no sound; the type is appended to a list that RecordedBeeps returns and ClearRecordedBeeps
// empties.
BOOL MessageBeep(UINT type) {
  std::lock_guard lock(G().mutex);
  G().beeps.push_back(type);
  return TRUE;
}

std::vector<UINT> RecordedBeeps() {
  std::lock_guard lock(G().mutex);
  return G().beeps;
}

void ClearRecordedBeeps() {
  std::lock_guard lock(G().mutex);
  G().beeps.clear();
}

// Unlike SetCursorPos, this takes the point as given and does not clamp it to the screen.
void InjectMouseMove(POINT screen) {
  {
    std::lock_guard lock(G().mutex);
    G().cursor = screen;
  }
  wm::QueueRawInput(NewRaw(wm::RawInput::MouseMove, screen));
}

void InjectMouseButton(int button, bool down, POINT screen) {
  {
    // The cursor and the button change under one lock, so a thread that sees the button down also
    // finds the cursor already at the press.
    std::lock_guard lock(G().mutex);
    G().cursor = screen;
    SetAsync(ButtonVk(button), down);
  }
  auto r = NewRaw(down ? wm::RawInput::MouseDown : wm::RawInput::MouseUp, screen);
  r.button = button;
  wm::QueueRawInput(r);
}

void InjectMouseWheel(int delta, POINT screen) {
  {
    std::lock_guard lock(G().mutex);
    G().cursor = screen;
  }
  auto r = NewRaw(wm::RawInput::Wheel, screen);
  r.wheel = delta;
  wm::QueueRawInput(r);
}

// Records a modifier under both its generic and its sided code, so asynchronous queries for either
// agree. The queued input keeps the code that was passed in.
void InjectKey(UINT vk, bool down, bool extended) {
  POINT pt;
  {
    std::lock_guard lock(G().mutex);
    pt = G().cursor;
    SetAsync(vk, down);
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetAsync(VK_SHIFT, down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetAsync(VK_CONTROL, down);
    if (vk == VK_LMENU || vk == VK_RMENU) SetAsync(VK_MENU, down);
    if (vk == VK_SHIFT) SetAsync(VK_LSHIFT, down);
    // The extended flag picks the side: VK_CONTROL with it set also marks VK_RCONTROL, and without
    // it VK_LCONTROL. Shift has no such flag and counts as left.
    if (vk == VK_CONTROL) SetAsync(extended ? VK_RCONTROL : VK_LCONTROL, down);
    if (vk == VK_MENU) SetAsync(extended ? VK_RMENU : VK_LMENU, down);
  }
  auto r = NewRaw(down ? wm::RawInput::KeyDown : wm::RawInput::KeyUp, pt);
  r.vk = vk;
  r.extended = extended;
  const KeyEntry* k = ByVk(vk, extended);
  r.scan = k ? k->scan : 0;
  // A key that exists just in the extended block is marked even if the caller left the flag off:
  // VK_UP passed plain still goes out extended with scan code 0x48.
  if (k && k->extended) r.extended = true;
  wm::QueueRawInput(r);
}

void SetMenuModeHandler(MenuModeHandler handler) { menuHandler.store(handler); }

std::vector<MenuModeRequest> RecordedMenuModeRequests() {
  std::lock_guard lock(G().mutex);
  return G().menuRequests;
}

// Also clears the thread keys and the last click, which the mutex does not protect, so call it on
// the user-interface thread. The double-click time and the menu handler stay as set.
void ClearInputStateForTesting() {
  std::lock_guard lock(G().mutex);
  G().async.fill(0);
  ThreadKeys().fill(0);
  G().beeps.clear();
  G().menuRequests.clear();
  G().cursor = POINT{640, 512};
  lastClick = LastClick{};
}

namespace wm {

void EnterMenuMode(const MenuModeRequest& request) {
  {
    // Requests are recorded whether or not a handler is installed. The lock is released before the
    // handler runs, so it may call back into the input functions without deadlock.
    std::lock_guard lock(G().mutex);
    G().menuRequests.push_back(request);
  }
  MenuModeHandler h = menuHandler.load();
  if (h) h(request);
}

void ApplyKeyEffect(const KeyEffect& effect) {
  // A negative key means the routed input changed no key.
  if (effect.vk < 0) return;
  auto& k = ThreadKeys();
  auto set = [&](UINT vk, bool down) {
    BYTE& b = k[vk & 0xFF];
    if (down) {
      // Follows the same toggle rule as SetAsync, with a flip on the change from up to down and
      // none on auto-repeat.
      if (!(b & 0x80)) b ^= 0x01;
      b |= 0x80;
    } else {
      b &= static_cast<BYTE>(~0x80);
    }
  };
  UINT vk = static_cast<UINT>(effect.vk);
  set(vk, effect.down);
  // Sided modifiers also set the generic code, which is the one MouseKeys and RouteKey test.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) set(VK_SHIFT, effect.down);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) set(VK_CONTROL, effect.down);
  if (vk == VK_LMENU || vk == VK_RMENU) set(VK_MENU, effect.down);
}

namespace {

UINT ButtonMessage(int button, bool down, bool dbl, bool client) {
  UINT base = client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
  // The messages come in threes per button: down, up, double-click. A right press in the client
  // area is WM_LBUTTONDOWN + 3, which is WM_RBUTTONDOWN, and a middle double-click adds 6 + 2 = 8.
  // The non-client messages are spaced the same way.
  UINT offset = static_cast<UINT>(button) * 3 + (down ? (dbl ? 2 : 0) : 1);
  return base + offset;
}

// Answers false when the input should be dropped. Send runs window procedures that may destroy the
// target, so the window is looked up again after each call.
bool RouteMouse(const RawInput& in, MSG* out, KeyEffect* effect) {
  State& s = S();
  if (in.kind == RawInput::Wheel) {
    // The wheel goes to the focus window, or else the active one, and not to the window under the
    // cursor.
    HWND focus = s.focus ? s.focus : s.active;
    if (!focus) return false;
    out->hwnd = focus;
    out->time = in.time;
    out->pt = in.pt;
    out->message = WM_MOUSEWHEEL;
    out->wParam = MAKELONG(MouseKeys(), static_cast<uint32_t>(in.wheel));
    out->lParam = MAKELPARAM(in.pt.x, in.pt.y);
    return true;
  }
  HWND target = 0;
  LRESULT hit = HTCLIENT;
  // A capturing window skips the hit test and the disabled check. The hit stays HTCLIENT, so it
  // gets client messages even when the cursor is outside it.
  if (s.capture && Get(s.capture)) {
    target = s.capture;
  } else {
    target = WindowFromPoint(in.pt);
    // Transparent answers pass the point to the window below.
    for (int guard = 0; target && guard < 16; ++guard) {
      hit = Send(target, WM_NCHITTEST, 0, MAKELPARAM(in.pt.x, in.pt.y));
      if (!Get(target)) return false;
      if (hit != HTTRANSPARENT) break;
      auto w = Get(target);
      HWND below = 0;
      if (w) {
        auto& sibs = SiblingsOf(*w);
        auto it = std::find(sibs.begin(), sibs.end(), target);
        // Looks past the target among its siblings for the next visible window holding the point.
        for (++it; it < sibs.end(); ++it) {
          auto c = Get(*it);
          if (!c || !(c->style & WS_VISIBLE)) continue;
          RECT r = WindowRectScreen(*c);
          if (PtInRect(&r, in.pt)) {
            below = *it;
            break;
          }
        }
        // With no such sibling a child hands the point to its parent, while a top-level window
        // leaves nothing and the input is dropped.
        if (!below && !IsTopLevel(*w)) below = w->parent;
      }
      target = below;
    }
    if (!target) return false;
    // A disabled window gets no mouse input, nor does any window inside
    // one: while a modal dialog keeps its owner disabled, a press on the
    // owner's children reaches nothing (it would start a second dialog
    // from under the first and bring the owner in front of it).
    for (HWND h = target; h; h = GetParent(h)) {
      auto w = Get(h);
      if (!w) return false;
      if (w->style & WS_DISABLED) return false;
      // Stops at the top-level window because GetParent can answer the owner of a popup; going on
      // would refuse input to a modal dialog, whose owner is disabled.
      if (IsTopLevel(*w)) break;
    }
  }
  auto w = Get(target);
  if (!w) return false;
  bool client = hit == HTCLIENT;
  out->hwnd = target;
  out->time = in.time;
  out->pt = in.pt;
  POINT local = in.pt;
  if (client) ScreenToClient(target, &local);
  if (!s.capture) {
    UINT mouseMsg = in.kind == RawInput::MouseMove ? (client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE)
                                                   : ButtonMessage(in.button, in.kind == RawInput::MouseDown, false, client);
    // Sent before the mouse message is returned so the window can set its cursor first. The low
    // word carries the hit code and the high word the mouse message.
    Send(target, WM_SETCURSOR, static_cast<WPARAM>(target), static_cast<LPARAM>(MAKELONG(static_cast<uint32_t>(hit), mouseMsg)));
    if (!Get(target)) return false;
  }
  WPARAM keys = MouseKeys();
  if (in.kind == RawInput::MouseMove) {
    out->message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  } else {
    bool down = in.kind == RawInput::MouseDown;
    UINT vk = ButtonVk(in.button);
    // The change is reported here but not applied; the thread key state stays as it was until
    // ApplyKeyEffect.
    effect->vk = static_cast<int>(vk);
    effect->down = down;
    // The key flags describe the state after this button's change.
    WPARAM bit = in.button == 1 ? MK_RBUTTON : in.button == 2 ? MK_MBUTTON : MK_LBUTTON;
    keys = down ? (keys | bit) : (keys & ~bit);
    bool dbl = false;
    if (down) {
      UINT single = ButtonMessage(in.button, true, false, client);
      // Client double-clicks need CS_DBLCLKS on the window class; non-client ones do not.
      bool classAllows = !client || (w->cls->style & CS_DBLCLKS);
      int cx = GetSystemMetrics(SM_CXDOUBLECLK), cy = GetSystemMetrics(SM_CYDOUBLECLK);
      // Half the metric applies on each side, so a width of 4 allows 2 pixels either way. The
      // unsigned time difference survives the tick counter wrapping: from 0xFFFFFFF0 to 0x10 is 32
      // ms.
      if (classAllows && lastClick.valid && lastClick.hwnd == target && lastClick.message == single &&
          static_cast<DWORD>(in.time - lastClick.time) <= GetDoubleClickTime() &&
          std::abs(in.pt.x - lastClick.pt.x) <= cx / 2 && std::abs(in.pt.y - lastClick.pt.y) <= cy / 2) {
        dbl = true;
        // Forgets the pair, so a third quick press starts again as a single click.
        lastClick.valid = false;
      } else {
        lastClick = LastClick{target, single, in.time, in.pt, true};
      }
    }
    out->message = ButtonMessage(in.button, down, dbl, client);
  }
  if (client) {
    out->wParam = keys;
    out->lParam = MAKELPARAM(local.x, local.y);
  } else {
    // Non-client messages carry the hit code in place of the key flags, and their point stays in
    // screen coordinates.
    out->wParam = static_cast<WPARAM>(hit);
    out->lParam = MAKELPARAM(in.pt.x, in.pt.y);
  }
  return true;
}

bool RouteKey(const RawInput& in, MSG* out, KeyEffect* effect) {
  State& s = S();
  // Without a live focus window the keys go to the active window, and as system keys.
  HWND target = s.focus && Get(s.focus) ? s.focus : 0;
  bool noFocus = target == 0;
  if (noFocus) target = s.active;
  if (!target || !Get(target)) return false;
  bool down = in.kind == RawInput::KeyDown;
  auto& keys = ThreadKeys();
  // The thread state does not yet include this event, so an Alt press has to be counted
  // separately.
  bool altDown = KeyDownIn(keys, VK_MENU) || (in.vk == VK_MENU && down);
  bool ctrlDown = KeyDownIn(keys, VK_CONTROL);
  // Ctrl cancels the effect of Alt on other keys: Alt+F arrives as WM_SYSKEYDOWN but Ctrl+Alt+F as
  // WM_KEYDOWN.
  bool sys = (altDown && !ctrlDown) || in.vk == VK_F10 || in.vk == VK_MENU || noFocus;
  if (in.vk == VK_MENU && !down) sys = true;
  out->hwnd = target;
  out->message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  out->wParam = in.vk;
  // Starts with a repeat count of 1 and the scan code in bits 16 to 23. A first press of Up gives
  // 0x01480001, and releasing A without Alt gives 0xC01E0001.
  uint32_t lp = 1 | (in.scan & 0xFF) << 16;
  if (in.extended) lp |= 1u << 24;
  if (altDown && in.vk != VK_MENU) lp |= 1u << 29;
  if (in.vk == VK_MENU && down) lp |= 1u << 29;
  bool wasDown = KeyDownIn(keys, in.vk);
  // Bit 30 says the key was down before: a repeat press has it, a first press does not, and a
  // release is given it regardless.
  if (down ? wasDown : true) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  out->lParam = static_cast<LPARAM>(lp);
  out->time = in.time;
  out->pt = in.pt;
  effect->vk = static_cast<int>(in.vk);
  effect->down = down;
  return true;
}

}  // namespace

// Clears the message but not the effect, which is filled in just for buttons and keys. For moves
// and the wheel the caller's own value remains, so pass one with a negative key.
bool RouteInput(const RawInput& in, MSG* out, KeyEffect* effect) {
  *out = MSG{};
  switch (in.kind) {
    case RawInput::MouseMove:
    case RawInput::MouseDown:
    case RawInput::MouseUp:
    case RawInput::Wheel: return RouteMouse(in, out, effect);
    case RawInput::KeyDown:
    case RawInput::KeyUp: return RouteKey(in, out, effect);
    case RawInput::DropFiles: return false;
  }
  return false;
}

bool MouseActivateOnTake(const MSG& msg) {
  State& s = S();
  HWND target = msg.hwnd;
  auto w = Get(target);
  if (!w) return false;
  HWND root = RootOf(target);
  // The MDI child (if any) that holds the target.
  HWND mdiChild = 0;
  // Climbs from the target to the window whose parent is an MDI client, stopping at the top-level
  // window.
  for (auto c = w; c && !IsTopLevel(*c); c = Get(c->parent)) {
    if (IsMdiClient(c->parent)) {
      mdiChild = c->hwnd;
      break;
    }
  }
  bool rootInactive = s.active != root || !s.appActive;
  bool childInactive = mdiChild && MdiActiveChild(GetParent(mdiChild)) != mdiChild;
  // When everything is already active the message goes straight on and no WM_MOUSEACTIVATE is
  // sent.
  if (!rootInactive && !childInactive) return true;
  // Non-client messages carry the hit code in wParam; a client message has key flags there, so
  // HTCLIENT is used instead.
  LRESULT hit = (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK) ? static_cast<LRESULT>(msg.wParam) : HTCLIENT;
  LRESULT answer = Send(target, WM_MOUSEACTIVATE, static_cast<WPARAM>(root),
                        static_cast<LPARAM>(MAKELONG(static_cast<uint32_t>(hit), msg.message)));
  if (!Get(target)) return false;
  // An answer of 0 counts as MA_ACTIVATE, so a window procedure that returns nothing special is
  // still activated.
  if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT || answer == 0) {
    if (rootInactive) {
      if (!s.appActive) SetAppActive(true);
      // The active window is read again here because activating the application may already have
      // changed it.
      if (s.active != root) ActivateTopLevel(root, WA_CLICKACTIVE);
    }
    // Looked up again because the activation above can run window code that destroys this child or
    // makes it active.
    if (mdiChild && Get(mdiChild) && MdiActiveChild(GetParent(mdiChild)) != mdiChild) {
      Send(mdiChild, WM_CHILDACTIVATE, 0, 0);
    }
  }
  // The two "eat" answers swallow the click, whereas MA_NOACTIVATE still delivers it without
  // activating. A target destroyed along the way also gives false.
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT && Get(target) != nullptr;
}

}  // namespace wm
}  // namespace host
