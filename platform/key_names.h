// The names of assigned keys: the display text of a key assignment (the
// six-byte form of the preferences, platform/preferences.h) and the
// shortcut text of the key a command is assigned to, as menus, the Undo
// item and the Key Commands list show them.  User-interface thread only.
#pragma once

#include <string>

#include "platform/preferences.h"

namespace orvandel {

// The key command that Undo is assigned to.
inline constexpr int kUndoKeyCommand = 761;

// The display text of an assignment's key ("" for no key): "Num-*" for a
// keypad character, an upper-case printable character, else the key's name.
std::string KeyName(const KeyAssignment& assignment);
// The name of a virtual key (or of a key byte of 32 or less) from its scan
// code; the mapped character without one; else "(key ?)".  At most 59
// characters; an empty name gives one blank.
std::string VirtualKeyName(const KeyAssignment& assignment);
// The shortcut text of the key assigned to a command id (1..999): "Ctrl+",
// "Alt+", "Shift+" as held, then the key name; empty when no key is
// assigned.
std::string KeyCommandText(int command);

}  // namespace orvandel
