/*
 * Translates a key message into one 16-bit code and keeps it, with the character and virtual key,
 * in a single static state that the accessors read. Each translated key overwrites the one before.
 */
#include "platform/key_state.h"

#include "host/user/input.h"

namespace orvandel {
namespace {

struct KeyState {
  uint16_t keyCode = 0;
  uint8_t keyCharacter = 0;
  uint32_t virtualKey = 0;
  int clickKind = 0;
};

KeyState& Keys() {
  static KeyState state;
  return state;
}

}  // namespace

// The low byte holds the character or virtual key, 0x8000 marks a key without character, 0x4000
// keypad and extended keys, and the modifiers lie between. Ctrl+A gives 0x0841 with the character
// 'a'. For a modifier key alone it returns 0 and leaves the previous key in place.
int TranslateKey(uint32_t virtualKey, uint32_t keyFlags) {
  KeyState& k = Keys();
  switch (virtualKey) {
    case host::VK_SHIFT:
    case host::VK_CONTROL:
    case host::VK_MENU:
    case 0xA0:  // left and right Shift, Ctrl and Alt
    case 0xA1:
    case 0xA2:
    case 0xA3:
    case 0xA4:
    case 0xA5:
      return 0;
    default:
      break;
  }
  uint32_t code = 0;
  if (virtualKey >= host::VK_NUMPAD0 && virtualKey <= host::VK_NUMPAD0 + 9) {
    code = ('0' + (virtualKey - host::VK_NUMPAD0)) | 0x4000u;
  } else if (virtualKey == host::VK_MULTIPLY || virtualKey == host::VK_ADD || virtualKey == host::VK_SUBTRACT ||
             virtualKey == host::VK_DECIMAL || virtualKey == host::VK_DIVIDE) {
    // These virtual keys stand in the same order as the ASCII signs from '*' (0x2A), so Divide, 5
    // above Multiply, gives 0x2F, '/'.
    code = (virtualKey - host::VK_MULTIPLY + 0x2A) | 0x4000u;
  } else {
    uint32_t mapped = host::MapVirtualKeyA(virtualKey, host::MAPVK_VK_TO_CHAR);
    // The top bit of the mapping marks a dead key, whose accent is no character of its own; a
    // letter or digit position then falls back to its virtual key.
    const bool dead = (mapped & 0x80000000u) != 0;
    uint32_t character = mapped & 0xFFFFu;
    if (character && !dead) {
      code = character & 0xFFu;
    } else if (virtualKey >= 0x30 && virtualKey <= 0x5A) {
      code = virtualKey;
    } else {
      code = (virtualKey & 0xFFu) | 0x8000u;
    }
  }
  if (keyFlags & 0x100) code |= 0x4000u;
  // The modifiers as they were when the key message was sent (the key state
  // that follows the messages, not the state of the keys now).
  auto held = [](int vk) { return host::GetKeyState(vk) < 0; };
  uint32_t modifiers = 0;
  if (held(host::VK_SHIFT)) modifiers |= 0x04;
  if (held(host::VK_CONTROL)) modifiers |= 0x08;
  if (held(host::VK_MENU)) modifiers |= 0x10;
  if (held(host::VK_RBUTTON)) modifiers |= 0x20;
  if (modifiers & 0x03) modifiers |= 0x03;
  code |= modifiers << 8;
  k.keyCode = static_cast<uint16_t>(code);
  k.virtualKey = virtualKey;
  if (code & 0x8000u) {
    k.keyCharacter = 0;
  } else {
    uint8_t low = static_cast<uint8_t>(code & 0xFF);
    k.keyCharacter = (low >= 'A' && low <= 'Z') ? static_cast<uint8_t>(low + ('a' - 'A')) : low;
  }
  k.clickKind = 0;
  return 1;
}

uint16_t CurrentKeyCode() { return Keys().keyCode; }
uint8_t CurrentKeyCharacter() { return Keys().keyCharacter; }
uint32_t CurrentVirtualKey() { return Keys().virtualKey; }
int ClickKind() { return Keys().clickKind; }
void SetClickKind(int kind) { Keys().clickKind = kind; }
void ResetKeyStateForTesting() { Keys() = KeyState{}; }

}  // namespace orvandel
