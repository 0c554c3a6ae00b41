// ENTRY POINT: see local_menus.h.
#include "platform/local_menus.h"

namespace orvandel {
namespace {
WindowRecord* merged = nullptr;
}  // namespace

void MergeLocalMenus(WindowRecord* record) { merged = record; }
void RestoreBaseMenuBar() { merged = nullptr; }
void PutLocalMenusInSystemMenu(WindowRecord*) {}
bool RunPendingPopupCommand(WindowRecord*, uint32_t) { return false; }
WindowRecord* MergedMenuWindow() { return merged; }

}  // namespace orvandel
