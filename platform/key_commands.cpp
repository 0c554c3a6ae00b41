#include "platform/key_commands.h"

#include <cctype>

#include "platform/preferences.h"

namespace orvandel {

bool KeyHeld() { return false; }
void KeyRepeatCheck() {}

std::string KeyCommandText(int command) {
  if (command < 1 || command > 999) return {};
  uint32_t at = 438 + 6 * static_cast<uint32_t>(command);
  uint8_t key = PrefByte(at);
  uint8_t modifiers = PrefByte(at + 1);
  uint8_t flags = PrefByte(at + 5);
  if (key == 0) return {};
  std::string text;
  if (modifiers & 0x08) text += "Ctrl+";
  if (modifiers & 0x10) text += "Alt+";
  if (modifiers & 0x04) text += "Shift+";
  if (!(flags & 0x01) && key > 32 && key < 127) {
    text += static_cast<char>(std::toupper(key));
  } else {
    text += "(key ?)";
  }
  return text;
}

}  // namespace orvandel
