/*
 * Measures and draws an assigned key as modifier icons followed by its name. Both paths use the
 * same four modifier bits and icon width, so a change to one must be made in the other.
 */
#include "platform/key_assignment_drawing.h"

#include <string>

#include "platform/cell_text.h"
#include "platform/key_names.h"
#include "platform/modifier_icons.h"

namespace orvandel {

int ModifierIconsWidth(uint8_t modifiers) {
  int count = 0;
  for (uint8_t bit : {kKeyModAlt, kKeyModCtrl, kKeyModShift, kKeyModRightButton}) {
    if (modifiers & bit) ++count;
  }
  return count * kModifierIconWidth;
}

int KeyAssignmentWidth(const KeyAssignment& assignment) {
  std::string name = KeyName(assignment);
  return TextWidth(name.c_str()) + ModifierIconsWidth(assignment.modifiers);
}

void DrawKeyAssignment(int x, int y, const KeyAssignment& assignment, int rowHeight) {
  // With 12-pixel icons, a 20-pixel row moves y down by 4; a lower row leaves it unchanged.
  if (rowHeight > kModifierIconHeight) y += (rowHeight - kModifierIconHeight) / 2;
  struct Icon {
    uint8_t bit;
    int icon;
  };
  static constexpr Icon kOrder[] = {{kKeyModAlt, 1}, {kKeyModCtrl, 3}, {kKeyModShift, 2}, {kKeyModRightButton, 0}};
  for (const Icon& i : kOrder) {
    if (!(assignment.modifiers & i.bit)) continue;
    DrawModifierIcon(x, y, i.icon);
    // Only drawn icons advance x, so absent modifiers leave no gap.
    x += kModifierIconWidth;
  }
  std::string name = KeyName(assignment);
  if (!name.empty()) DrawTextAt(x, y, name.c_str());
}

}  // namespace orvandel
