#include "host/present/x11_input.h"

#include <algorithm>

#include "host/user/input.h"

namespace host::present {
namespace {

constexpr UINT kVkOem102 = 0xE2;  // the extra key left of Z on 102-key keyboards

struct SymbolKey {
  uint32_t keysym;
  UINT vk;
  bool extended;
};

// X key symbols (their protocol numbers) and the virtual keys they stand for.
constexpr SymbolKey kSymbolKeys[] = {
    {0x0020, VK_SPACE, false},      {0x0027, VK_OEM_7, false},      {0x002C, VK_OEM_COMMA, false},
    {0x002D, VK_OEM_MINUS, false},  {0x002E, VK_OEM_PERIOD, false}, {0x002F, VK_OEM_2, false},
    {0x003B, VK_OEM_1, false},      {0x003C, kVkOem102, false},     {0x003D, VK_OEM_PLUS, false},
    {0x005B, VK_OEM_4, false},      {0x005C, VK_OEM_5, false},      {0x005D, VK_OEM_6, false},
    {0x0060, VK_OEM_3, false},
    {0xFF08, VK_BACK, false},       {0xFF09, VK_TAB, false},        {0xFE20, VK_TAB, false},  // ISO_Left_Tab
    {0xFF0B, VK_CLEAR, false},      {0xFF0D, VK_RETURN, false},     {0xFF13, VK_PAUSE, false},
    {0xFF14, VK_SCROLL, false},     {0xFF1B, VK_ESCAPE, false},     {0xFFFF, VK_DELETE, true},
    {0xFF50, VK_HOME, true},        {0xFF51, VK_LEFT, true},        {0xFF52, VK_UP, true},
    {0xFF53, VK_RIGHT, true},       {0xFF54, VK_DOWN, true},        {0xFF55, VK_PRIOR, true},
    {0xFF56, VK_NEXT, true},        {0xFF57, VK_END, true},         {0xFF61, VK_SNAPSHOT, true},
    {0xFF63, VK_INSERT, true},      {0xFF67, VK_APPS, true},        {0xFF7F, VK_NUMLOCK, false},
    // The keypad.
    {0xFF8D, VK_RETURN, true},      {0xFF95, VK_HOME, false},       {0xFF96, VK_LEFT, false},
    {0xFF97, VK_UP, false},         {0xFF98, VK_RIGHT, false},      {0xFF99, VK_DOWN, false},
    {0xFF9A, VK_PRIOR, false},      {0xFF9B, VK_NEXT, false},       {0xFF9C, VK_END, false},
    {0xFF9D, VK_CLEAR, false},      {0xFF9E, VK_INSERT, false},     {0xFF9F, VK_DELETE, false},
    {0xFFAA, VK_MULTIPLY, false},   {0xFFAB, VK_ADD, false},        {0xFFAC, VK_SEPARATOR, false},
    {0xFFAD, VK_SUBTRACT, false},   {0xFFAE, VK_DECIMAL, false},    {0xFFAF, VK_DIVIDE, true},
    // Modifiers.
    {0xFFE1, VK_SHIFT, false},      {0xFFE2, VK_SHIFT, false},      {0xFFE3, VK_CONTROL, false},
    {0xFFE4, VK_CONTROL, true},     {0xFFE5, VK_CAPITAL, false},    {0xFFE7, VK_MENU, false},
    {0xFFE8, VK_MENU, true},        {0xFFE9, VK_MENU, false},       {0xFFEA, VK_MENU, true},
    {0xFFEB, VK_LWIN, true},        {0xFFEC, VK_RWIN, true},
};

}  // namespace

VirtualKey VirtualKeyForKeysym(uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return VirtualKey{keysym - 'a' + 'A', false};
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return VirtualKey{keysym, false};
  if (keysym >= 0xFFB0 && keysym <= 0xFFB9) return VirtualKey{VK_NUMPAD0 + (keysym - 0xFFB0), false};
  if (keysym >= 0xFFBE && keysym <= 0xFFD5) return VirtualKey{VK_F1 + (keysym - 0xFFBE), false};
  for (const SymbolKey& k : kSymbolKeys) {
    if (k.keysym == keysym) return VirtualKey{k.vk, k.extended};
  }
  return VirtualKey{};
}

bool IsKeypadDigitKeysym(uint32_t keysym) { return (keysym >= 0xFFB0 && keysym <= 0xFFB9) || keysym == 0xFFAE; }

void HostInputSink::MouseMove(POINT screen) { InjectMouseMove(screen); }
void HostInputSink::MouseButton(int button, bool down, POINT screen) { InjectMouseButton(button, down, screen); }
void HostInputSink::MouseWheel(int delta, POINT screen) { InjectMouseWheel(delta, screen); }
void HostInputSink::Key(UINT vk, bool down, bool extended) { InjectKey(vk, down, extended); }

POINT InputTranslator::ScreenPoint(int x, int y) const {
  LONG sx = screen_.left + x, sy = screen_.top + y;
  sx = std::clamp<LONG>(sx, screen_.left, std::max(screen_.left, screen_.right - 1));
  sy = std::clamp<LONG>(sy, screen_.top, std::max(screen_.top, screen_.bottom - 1));
  return POINT{sx, sy};
}

void InputTranslator::Press(UINT vk, bool extended) {
  keys_[Index(vk, extended)] = true;
  sink_.Key(vk, true, extended);
}

void InputTranslator::Release(UINT vk, bool extended) {
  if (!keys_[Index(vk, extended)]) return;
  keys_[Index(vk, extended)] = false;
  sink_.Key(vk, false, extended);
}

// The server's state is the one before the event: a modifier it reports
// down that we have not pressed was pressed while another window had the
// keyboard, and one we hold that it reports up was released there.
void InputTranslator::SyncModifiers(unsigned state, bool withLock) {
  struct Modifier {
    unsigned mask;
    UINT vk;
  };
  for (Modifier m : {Modifier{kXShiftMask, VK_SHIFT}, Modifier{kXControlMask, VK_CONTROL}, Modifier{kXMod1Mask, VK_MENU}}) {
    bool held = KeyIsDown(m.vk, false) || KeyIsDown(m.vk, true);
    bool down = (state & m.mask) != 0;
    if (down && !held) Press(m.vk, false);
    if (!down && held) {
      Release(m.vk, false);
      Release(m.vk, true);
    }
  }
  if (withLock && ((state & kXLockMask) != 0) != capsOn_) {
    // Caps Lock changed elsewhere: one press and release toggles it here too.
    capsOn_ = !capsOn_;
    sink_.Key(VK_CAPITAL, true, false);
    sink_.Key(VK_CAPITAL, false, false);
  }
}

void InputTranslator::Motion(int x, int y, unsigned state) {
  SyncModifiers(state, false);
  sink_.MouseMove(ScreenPoint(x, y));
}

void InputTranslator::Button(unsigned button, bool press, int x, int y, unsigned state) {
  SyncModifiers(state, false);
  POINT pt = ScreenPoint(x, y);
  if (button == 4 || button == 5) {
    if (press) sink_.MouseWheel(button == 4 ? 120 : -120, pt);
    return;
  }
  int host = button == 1 ? 0 : button == 3 ? 1 : button == 2 ? 2 : -1;
  if (host < 0) return;
  bool& down = buttons_[static_cast<size_t>(host)];
  if (press == down) return;  // a release without its press, or a second press
  down = press;
  sink_.MouseButton(host, press, pt);
}

void InputTranslator::Key(uint32_t plain, uint32_t shifted, bool press, unsigned state) {
  uint32_t keysym = plain;
  // With Num Lock on the keypad gives its digits (Shift gives them back as
  // navigation keys, as on the platform).
  if (IsKeypadDigitKeysym(shifted) && ((state & numLock_) != 0) != ((state & kXShiftMask) != 0)) keysym = shifted;
  VirtualKey key = VirtualKeyForKeysym(keysym);
  SyncModifiers(state, key.vk != VK_CAPITAL);
  if (key.vk == 0) return;
  if (press) {
    // A press of a key that is down is the server's key repeat.
    if (key.vk == VK_CAPITAL && !KeyIsDown(key.vk, key.extended)) capsOn_ = !capsOn_;
    Press(key.vk, key.extended);
  } else {
    Release(key.vk, key.extended);
  }
}

void InputTranslator::FocusLost() {
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i]) Release(static_cast<UINT>(i & 0xFF), (i & 0x100) != 0);
  }
}

}  // namespace host::present
