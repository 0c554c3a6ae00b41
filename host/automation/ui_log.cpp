/*
 * Turns window-layer events into lines of the automation log. ListenToUi subscribes LogUiEvent,
 * which sorts events by kind and either writes the line itself or passes dialogs on to a helper. A
 * set of window handles remembers which dialogs are already logged, from their first showing until
 * they are destroyed.
 */
#include "host/automation/ui_log.h"

#include <set>
#include <string>

#include "host/automation/dialogs.h"
#include "host/automation/script_commands.h"
#include "host/user/dialog_manager.h"

namespace host::automation {
namespace {

// The dialogs whose lines are in the log, until they are destroyed.
std::set<HWND>& LoggedDialogs() {
  static std::set<HWND> dialogs;
  return dialogs;
}

std::string Quoted(std::string_view s) {
  std::string text = "\"";
  text += s;
  text += '"';
  return text;
}

void LogDialog(HWND dialog) {
  auto st = wm::DialogOf(dialog);
  // The insert comes last, so a child dialog's handle stays out of the set; a second showing fails
  // the insert and logs nothing.
  if (!st || st->child || !LoggedDialogs().insert(dialog).second) return;
  for (const std::string& line : DialogLogLines(dialog)) Log(line);
}

void LogCommonDialog(const CommonDialogInfo& info) {
  std::string line = std::string("common-dialog ") + CommonDialogKindName(info.kind) + " " + Quoted(info.title);
  if (info.kind == CommonDialogKind::kOpen || info.kind == CommonDialogKind::kSave) {
    line += " filter " + Quoted(info.filter) + " folder " + Quoted(info.folder);
  }
  Log(line);
}

}  // namespace

void LogUiEvent(const UiEvent& event) {
  switch (event.kind) {
    case UiEventKind::kDialogShown:
      LogDialog(event.hwnd);
      break;
    case UiEventKind::kWindowDestroyed:
      // Window handles can be reused; without this a new dialog with an old handle would go
      // unlogged.
      LoggedDialogs().erase(event.hwnd);
      break;
    case UiEventKind::kCommonDialogOpened:
      if (event.commonDialog) LogCommonDialog(*event.commonDialog);
      break;
    case UiEventKind::kAlertShown:
      Log("alert " + std::string(event.text));
      break;
    case UiEventKind::kFileOpened:
      Log("open " + std::string(event.text));
      break;
    case UiEventKind::kWindowCreated:
      break;
  }
}

void ListenToUi() {
  // The static's initialiser runs once, so later calls add no second listener.
  static const int id = AddUiListener(&LogUiEvent);
  (void)id;
}

}  // namespace host::automation
