/*
 * Passes the window layer's menu calls on to the routines that merge menus, and makes sure an
 * arrange window has its local menu bar before it is merged.
 */
#include "platform/local_menus.h"

#include "platform/arrange_menus.h"
#include "platform/menu_items.h"
#include "platform/window_records.h"
#include "platform/window_types.h"

namespace orvandel {

void MergeLocalMenus(WindowRecord* record) {
  // An arrange window carries the arrange menus from its first merge on.
  AttachArrangeMenus(record);
  MergeWindowMenus(record);
}
void RestoreBaseMenuBar() { MergeWindowMenus(nullptr); }
void PutLocalMenusInSystemMenu(WindowRecord* record) { AddWindowMenusToSystemMenu(record); }
bool RunPendingPopupCommand(WindowRecord* record, uint32_t commandId) {
  return WindowMenuCommand(record, static_cast<int>(commandId));
}
WindowRecord* MergedMenuWindow() { return MergedMenusWindow(); }

// The record is checked for being live before its window is looked up. A bar already set is never
// replaced, so an arrange window holding a different one keeps it and the answer is false.
bool AttachArrangeMenus(WindowRecord* record) {
  if (!record || !IsLiveWindowRecord(record)) return false;
  const EditorWindowPtr window = FindEditorWindow(record);
  if (!window || EditorWindowType(window) != WT_ARRANGE) return false;
  if (!record->localMenuBar) record->localMenuBar = ArrangeLocalMenuBar();
  return record->localMenuBar == ArrangeLocalMenuBar();
}

}  // namespace orvandel
