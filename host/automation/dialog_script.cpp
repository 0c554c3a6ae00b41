// Script commands for dialogs: they act on the active dialog (else the
// topmost one), or on the dialog named with `in "TITLE"`.  Each row carries
// its usage and help, which the reference lists.
#include <cstdlib>
#include <string>

#include "host/automation/dialogs.h"
#include "host/automation/script_commands.h"
#include "host/user/dialog_manager.h"
#include "host/user/dialog_navigation.h"
#include "host/user/window_calls.h"

namespace host::automation {
namespace {

bool ParseNumber(const std::string& word, int* out) {
  // Without this test an empty word would pass as 0, since strtol stops at once on the terminating
  // null.
  if (word.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  // The whole word must be used up, so "12x" fails. Values too large for a long are clamped by
  // strtol and then fail the range test. `out` is written only on success.
  if (!end || *end || v < -32768 || v > 65535) return false;
  *out = static_cast<int>(v);
  return true;
}

// The dialog a step acts on.
HWND TargetDialog(HWND window, std::string* why) {
  HWND dialog = 0;
  if (window) {
    // The named window may be a dialog or something inside one; in the second case the dialog that
    // holds it is used. `why` is filled only when 0 is returned.
    dialog = IsDialogWindow(window) ? window : wm::DialogOfControl(window);
    if (!dialog) {
      *why = '"';
      *why += WindowText(window);
      *why += "\" is no dialog";
    }
  } else {
    dialog = ActiveDialog();
    if (!dialog) *why = "no dialog is shown";
  }
  return dialog;
}

// A control by id (a number) or by its label.
HWND TargetControl(HWND dialog, const std::string& word, bool labelAllowed, std::string* why) {
  int id = 0;
  HWND control = 0;
  // A word that parses as a number is looked up only as an id, with no second try by label: "press
  // 7" does not find a button that merely reads "7".
  if (ParseNumber(word, &id)) {
    control = FindDialogControl(dialog, id);
  } else if (labelAllowed) {
    control = FindDialogControlByLabel(dialog, word);
  }
  // One message covers both an unknown id or label and a label given where only ids are allowed.
  if (!control) *why = "dialog \"" + WindowText(dialog) + "\" has no control " + word;
  return control;
}

// Used by the commands that address a control by id alone. "press" goes without it because its
// argument may also be a label.
std::string CheckId(const ScriptStep& step) {
  int id = 0;
  if (!ParseNumber(step.args[0], &id)) return "'" + step.command + "' needs a control id";
  return "";
}

// The pattern the other control commands repeat: find the dialog, then the control in it, and
// return the reason from whichever lookup failed. Only then is the action tried, and its own
// answer becomes the result of the step.
std::string RunPress(const ScriptStep& step, HWND window) {
  std::string why;
  HWND dialog = TargetDialog(window, &why);
  if (!dialog) return why;
  HWND control = TargetControl(dialog, step.args[0], true, &why);
  if (!control) return why;
  return PressControl(dialog, control);
}

std::string RunSetText(const ScriptStep& step, HWND window) {
  std::string why;
  HWND dialog = TargetDialog(window, &why);
  if (!dialog) return why;
  HWND control = TargetControl(dialog, step.args[0], false, &why);
  if (!control) return why;
  // The text is optional; "set-text 5" passes an empty string, which TypeIntoControl turns into
  // deleting the field's content.
  return TypeIntoControl(dialog, control, step.args.size() > 1 ? step.args[1] : std::string());
}

std::string RunPick(const ScriptStep& step, HWND window) {
  std::string why;
  HWND dialog = TargetDialog(window, &why);
  if (!dialog) return why;
  HWND control = TargetControl(dialog, step.args[0], false, &why);
  if (!control) return why;
  int index = 0;
  // A numeric entry is taken as an index and not as text: "pick 5 3" selects the fourth entry,
  // even if another entry reads "3". A negative number gets through here and is refused by the
  // range test in Select.
  if (ParseNumber(step.args[1], &index)) return PickEntry(dialog, control, index);
  return PickEntryByText(dialog, control, step.args[1]);
}

std::string RunExpectDialog(const ScriptStep& step, HWND) {
  if (FindDialog(step.args[0])) return "";
  // Looked up only to make the failure message more useful; the outcome is already decided by the
  // title search.
  HWND active = ActiveDialog();
  return "no dialog \"" + step.args[0] + "\" is shown" +
         (active ? " (the dialog shown is \"" + WindowText(active) + "\")" : std::string());
}

std::string RunExpectText(const ScriptStep& step, HWND window) {
  std::string why;
  HWND dialog = TargetDialog(window, &why);
  if (!dialog) return why;
  HWND control = TargetControl(dialog, step.args[0], false, &why);
  if (!control) return why;
  char buffer[1024];
  // At most 1023 characters and a terminating null are copied. A count of zero or less becomes an
  // empty text, so the buffer is not read when nothing was written to it.
  int n = GetWindowTextA(control, buffer, sizeof(buffer));
  std::string text(buffer, static_cast<size_t>(n > 0 ? n : 0));
  if (text == step.args[1]) return "";
  return "control " + step.args[0] + " shows \"" + text + "\"";
}

}  // namespace

// The flag after the two argument counts says whether a step may name its window with `in`.
// "expect-dialog" has it off, as its handler ignores the window and searches by title.
void RegisterDialogScriptCommands() {
  constexpr const char* kSection = "Dialogs and alerts";
  RegisterScriptCommand(
      {"press", 1, 1, true, nullptr, RunPress, "press ID|\"Label\"", "clicks the button with the mouse", kSection});
  RegisterScriptCommand({"set-text", 1, 2, true, CheckId, RunSetText, "set-text ID \"TEXT\"",
                         "focuses the edit field, selects all its text and types TEXT (empty: deletes it)", kSection});
  RegisterScriptCommand({"pick", 2, 2, true, CheckId, RunPick, "pick ID N|\"ENTRY\"",
                         "selects entry N (from 0) or the entry with that exact text of a list or combo box, and "
                         "notifies the dialog",
                         kSection});
  RegisterScriptCommand({"expect-dialog", 1, 1, false, nullptr, RunExpectDialog, "expect-dialog \"TITLE\"",
                         "fails unless a dialog with that title is shown (takes no `in`)", kSection});
  RegisterScriptCommand({"expect-text", 2, 2, true, CheckId, RunExpectText, "expect-text ID \"TEXT\"",
                         "fails unless the control shows exactly TEXT", kSection});
}

}  // namespace host::automation
