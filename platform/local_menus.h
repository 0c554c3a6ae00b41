// A window's local menus and the frame's menu bar, as the window manager
// and the editor windows use them.
//
// The window layer's names for the menu work of platform/menu_items.h: the
// front window's local menus merged into the frame's bar, the base bar
// alone, a floating window's local menus in its system menu and the
// pending popup menu's commands.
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

// Gives an arrange window's record its local menus (song/arrange_menus.h)
// when it has none yet; other windows are left alone.  Answers whether the
// record now carries the arrange menus.
bool AttachArrangeMenus(WindowRecord* record);

}  // namespace orvandel
