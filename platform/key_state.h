// The key being handled: the window layer translates each key message into
// the current key code, key character and virtual key, which the commands,
// the form engine's fields and the editors read while the key is handled,
// and the kind of the last click.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// 1 with the current key code, key character and virtual key set; 0 for
// Shift, Ctrl and Alt alone.
int TranslateKey(uint32_t virtualKey, uint32_t keyFlags);
uint16_t CurrentKeyCode();
uint8_t CurrentKeyCharacter();
uint32_t CurrentVirtualKey();
// 0 after a key, 1 single click, 2 double click.
int ClickKind();
void SetClickKind(int kind);

// Tests: no key, no click (the window commands' reset calls it).
void ResetKeyStateForTesting();

}  // namespace orvandel
