/*
 * Fills the hook table with the window layer's routines, so that lower layers can reach them
 * through function pointers without including its headers. Some slots take a routine directly;
 * others take a small lambda that supplies an argument or turns a result into the slot's type. The
 * lambdas capture nothing, which lets them convert to plain function pointers.
 */
#include "platform/window_hook_registration.h"

#include <cstdint>

#include "engine/windows/environment_object_lists.h"
#include "platform/alert_dialog.h"
#include "platform/catch_marks.h"
#include "platform/dialog_window.h"
#include "platform/editor_services.h"
#include "platform/editor_windows.h"
#include "platform/form_engine_services.h"
#include "platform/key_commands.h"
#include "platform/local_menus.h"
#include "platform/menu_bar_tree.h"
#include "platform/menu_items.h"
#include "platform/os_error_alerts.h"
#include "platform/screensets.h"
#include "platform/splash.h"
#include "platform/window_commands.h"
#include "platform/window_helpers.h"
#include "platform/window_hooks.h"
#include "platform/window_manager.h"
#include "platform/window_updates.h"

namespace orvandel {

// Running it again stores the same routines, so a repeated call does no harm; a reset of the table
// needs a new call.
void RegisterWindowHooks() {
  WindowHooks& hooks = WindowHooksTable();
  // The current window is looked up when the hook is called, not when it is registered.
  hooks.postCloseOfCurrentWindow = []() { return PostCloseOfWindow(CurrentWindowRecord()); };
  hooks.callInWindow = [](WindowRecord* record, void (*routine)()) { CallWindowHandler(record, routine); };
  hooks.windowKeyStep = [](WindowRecord* record, bool keyUp) {
    return CallWindowHandler(record, kSlotKey, keyUp ? 1 : 0);
  };
  hooks.recordOfWindow = WindowRecordFromHwnd;
  hooks.bringWindowToFront = BringWindowToFront;
  hooks.recordOfEditorWindow = RecordOfEditorWindow;
  hooks.windowSpecOf = WindowSpecOf;
  hooks.windowOfTypeOpen = [](uint16_t type, bool floatingList) {
    // The record found is reduced to yes or no, and `floatingList` becomes the search flag.
    return FindWindowOfType(type, -1, floatingList ? kFindFloatingList : 0) != nullptr;
  };
  hooks.redrawAllWindows = RedrawAllWindows;
  hooks.closeDocumentWindows = SendCloseToDocumentWindows;
  hooks.documentFileSpec = GetDocumentFileSpec;
  hooks.popupMenuAt = PopupMenuAt;
  // The active record is likewise read at each call, so the menus follow a change of window.
  hooks.mergeFrontWindowMenus = []() { MergeWindowMenus(ActiveWindowRecord()); };
  hooks.mergedMenuEditorWindow = []() { return FindEditorWindow(MergedMenuWindow()); };
  hooks.enableDocumentMenuEntries = EnableDocumentMenuEntries;
  hooks.setUndoMenuText = SetUndoMenuText;
  hooks.keyCommandOfMenuItem = KeyCommandOfMenuItem;
  hooks.drawMenuGradientBar = DrawMenuGradientBar;
  hooks.isDialogPort = IsDialogPort;
  hooks.postCloseIfDialog = PostCloseIfDialog;
  hooks.offerFloatingPanelClose = OfferFloatingPanelClose;
  hooks.cancelFloatingPanelClose = CancelFloatingPanelClose;
  hooks.splashStatus = [](const char* text) { SetSplashStatus(text); };
  hooks.reportFileError = [](int32_t code) { ReportFileError(code); };
  hooks.runAlertDialog = RunAlertDialog;
  hooks.showAlertNotice = ShowAlertNoticeDialog;
  hooks.switchCatchOff = SwitchCatchOff;
  hooks.markWindowsOnPlay = MarkWindowsOnPlay;
  hooks.markWindowsOnLocate = MarkWindowsOnLocate;
  hooks.postRestoreScreenset = []() { PostRestoreScreenset(); };
  hooks.saveScreenset = SaveScreenset;
  hooks.currentScreenset = CurrentScreensetNumber;
  hooks.setCurrentScreenset = SetCurrentScreensetNumber;
  hooks.objectListJob = ginstMulti;
  hooks.objectDisplayName = [](host::Addr32 object) { return ObjectDisplayName(object); };
  // The key goes to whichever window is current at the time of the call.
  hooks.handleKeyInCurrentWindow = []() { return HandleKeyCommand(CurrentWindowRecord()); };
  hooks.pushCursor = PushCursor;
  hooks.popCursor = PopCursor;
  // Uses the unforced form, which returns at once while the wanted shape is the one set last.
  hooks.updateCursorUnderMouse = []() { UpdateCursorUnderMouse(); };
  hooks.textEditOpen = TextEditOpen;
  hooks.textEditOpenInCurrentWindow = TextEditOpenInCurrentWindow;
}

}  // namespace orvandel
