// Dialogs seen and driven by the automation: what a dialog shows (its
// title and every control with class, id, text and rectangle), the lines
// the automation log gets when a dialog appears, and helpers that act on a
// dialog through real input (press a button, type into an edit field, pick
// a list entry).
//
// Log lines, one dialog at a time:
//   dialog "Title"
//     button 1 "OK" 10,20 50x14
// with the class name in lower case, the control id (signed), the text, and
// the rectangle in the dialog's client coordinates (pixels).
//
// User-interface thread only: engine threads never call anything here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/types.h"

namespace host::automation {

struct DialogControl {
  HWND hwnd = 0;
  int id = 0;
  std::string className;  // as registered ("Button", "Edit" ...)
  std::string text;
  RECT rect;  // the dialog's client coordinates
  DWORD style = 0;
  bool visible = false;
  bool enabled = false;
};

struct DialogDescription {
  HWND hwnd = 0;
  std::string title;
  std::vector<DialogControl> controls;  // in tab order (panes' controls in their place)
};

// The lines the automation log gets for the dialog as it is now (written
// once per dialog, when it is first shown: host/automation/ui_log.h).
std::vector<std::string> DialogLogLines(HWND dialog);

std::optional<DialogDescription> DescribeDialog(HWND dialog);
// The dialog scripts act on: the active window when it is a dialog, else
// the topmost visible dialog (0 when none).
HWND ActiveDialog();
// The first visible top-level dialog with that title (0 when none).
HWND FindDialog(const std::string& title);
// A control of the dialog by id, or by its text without '&' marks; 0 when none.
HWND FindDialogControl(HWND dialog, int id);
HWND FindDialogControlByLabel(HWND dialog, const std::string& label);

// Actions through real input; each answers "" when the input was queued,
// otherwise why it could not be (unknown control, hidden or disabled).
// The effects happen when the queue is run (RunUntilIdle or the program's
// loop).
std::string PressControl(HWND dialog, HWND control);
// Focuses the edit field (WM_NEXTDLGCTL), selects its whole text and types
// `text`.
std::string TypeIntoControl(HWND dialog, HWND control, const std::string& text);
// Selects entry `index` (or the entry with that exact text) of a list box
// or combo box and notifies the dialog (LBN_SELCHANGE / CBN_SELCHANGE).
std::string PickEntry(HWND dialog, HWND control, int index);
std::string PickEntryByText(HWND dialog, HWND control, const std::string& text);

}  // namespace host::automation
