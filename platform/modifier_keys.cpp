/*
 * Polls the modifier keys and keeps the last answer in one static value, which CurrentModifiers
 * returns without polling again.
 */
#include "platform/modifier_keys.h"

#include <cstdint>

#include "host/user/input.h"

namespace orvandel {
namespace {

int& Modifiers() {
  static int modifiers = 0;
  return modifiers;
}

}  // namespace

int GetModifierKeys() {
  // Only the top bit means the key is down now; the cast avoids testing a sign-extended value.
  auto down = [](int vk) { return (static_cast<uint16_t>(host::GetAsyncKeyState(vk)) & 0x8000) != 0; };
  int bits = 0;
  if (down(host::VK_SHIFT)) bits |= 0x04;
  if (down(host::VK_CONTROL)) bits |= 0x08;
  if (down(host::VK_MENU)) bits |= 0x10;
  if (down(host::VK_RBUTTON)) bits |= 0x20;
  Modifiers() = bits;
  return bits;
}

int CurrentModifiers() { return Modifiers(); }
void ResetModifierKeysForTesting() { Modifiers() = 0; }

}  // namespace orvandel
