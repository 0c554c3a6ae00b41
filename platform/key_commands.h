// Key commands.
//
// ENTRY POINT.  The key-command work replaces this file.  Until then no key
// counts as held and there is no repeat to check; the text of an assigned
// key is built from the assignment in the preferences as the least the
// menus need (modifier words in English, a printable key in upper case).
#pragma once

#include <string>

namespace orvandel {

// The key command that Undo is assigned to.
inline constexpr int kUndoKeyCommand = 761;

// True while a key command's key is held down.
bool KeyHeld();
// Repeats the held key's command when its repeat is due.
void KeyRepeatCheck();
// The shortcut text of the key assigned to a command id (1..999): "Ctrl",
// "Alt", "Shift" each followed by "+", then the key; empty when no key is
// assigned.  A key without a printable character shows "(key ?)" yet
// (entry point).
std::string KeyCommandText(int command);

}  // namespace orvandel
