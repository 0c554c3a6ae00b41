// Key commands.
//
// ENTRY POINT.  The key-command work replaces this file.  Until then no key
// counts as held and there is no repeat to check.
#pragma once

namespace orvandel {

// True while a key command's key is held down.
bool KeyHeld();
// Repeats the held key's command when its repeat is due.
void KeyRepeatCheck();

}  // namespace orvandel
