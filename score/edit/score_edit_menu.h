// The score window's Edit menu: undo, cut, copy, paste, clear, select all,
// set locators by the selected objects, quantize again and de-quantize,
// each a menu handler taking the flags word (0x100 asks whether it is
// enabled, 0x200 whether it is checked).  User-interface thread only.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

// The values of the menu's items.
enum ScoreEditItem : int {
  kScoreEditUndo = 0,
  kScoreEditCut = 1,
  kScoreEditCopy = 2,
  kScoreEditPaste = 3,
  kScoreEditClear = 4,
  kScoreEditSelectAll = 5,
  kScoreEditLocators = 6,
  kScoreEditQuantize = 7,
  kScoreEditDeQuantize = 8,
};

// The handler of every item (its value in the low bits).
int ScoreEditMenuCommand(int value);
// The menu's entry for the window's menu bar.
SpecItem* ScoreEditMenuEntry();

// The locators around the selected events of the shown sequences, as the
// Set Locators by Objects command of the other windows: 0, or nothing done
// without a selection.
int SetScoreLocatorsByObjects(int flags);

}  // namespace orvandel
