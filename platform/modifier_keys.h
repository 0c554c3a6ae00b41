// The modifier keys as the program reads them: Shift (0x04), Ctrl (0x08),
// Alt (0x10) and the right mouse button (0x20).  GetModifierKeys reads them
// now and keeps them as the current modifiers, which the commands and the
// song's edits read afterwards (the main loop's timer routine reads them
// every tick).  User-interface thread only.
#pragma once

namespace orvandel {

// Reads the keys now, stores them as the current modifiers and answers them.
int GetModifierKeys();
int CurrentModifiers();

// Tests: the current modifiers cleared (the main loop's reset calls it).
void ResetModifierKeysForTesting();

}  // namespace orvandel
