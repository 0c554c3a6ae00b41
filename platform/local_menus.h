// A window's local menus and the frame's menu bar, as the window manager
// and the editor windows use them.
//
// ENTRY POINT.  The menus-from-form-trees work replaces these with the
// merging of a window's local menu bar into the frame's bar, the base bar,
// the local menus of floating windows in their system menu and the pending
// popup menu's commands.  What is here keeps the calls in their places and
// records what was asked, so the window layer's order can be checked: the
// record whose menus are merged now (null: the base bar).
#pragma once

#include <cstdint>

namespace orvandel {

struct WindowRecord;

// While the window is the front window its local menus join the bar.
void MergeLocalMenus(WindowRecord* record);
// The bar without local menus.
void RestoreBaseMenuBar();
// A floating or popup window's local menus go into its system menu.
void PutLocalMenusInSystemMenu(WindowRecord* record);
// WM_COMMAND of a child window: runs the chosen item of the window's
// pending popup menu; answers whether one ran.
bool RunPendingPopupCommand(WindowRecord* record, uint32_t commandId);

// The record whose local menus are merged now (null: the base bar).
WindowRecord* MergedMenuWindow();

}  // namespace orvandel
