// The drawing of an assigned key into the drawing port: the modifier icons
// (Alt, Ctrl, Shift, right button) 11 pixels apart, then the key's name
// (platform/key_names.h), as menus' item fields and the key command lists
// show it.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/preferences.h"

namespace orvandel {

// 11 pixels per modifier.
int ModifierIconsWidth(uint8_t modifiers);
int KeyAssignmentWidth(const KeyAssignment& assignment);
// The modifier icons, the row of 12 pixels centred in `rowHeight`, then the
// key name.
void DrawKeyAssignment(int x, int y, const KeyAssignment& assignment, int rowHeight = 12);

}  // namespace orvandel
