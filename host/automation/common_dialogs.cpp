/*
 * Finds the open common dialog or property sheet that a request is meant for and operates it
 * through its own fields and buttons. Field values are set at once, but button presses and page
 * changes are posted, so a dialog reacts only when its messages are next processed. The list of
 * open common dialogs is read from its end, which is taken as the innermost one. Every public
 * action returns "" once its message is posted, or a text saying why nothing was done.
 */
#include "host/automation/common_dialogs.h"

#include <cstdlib>

#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_queue.h"
#include "host/user/property_sheet.h"
#include "host/user/window_calls.h"

namespace host::automation {
namespace {

std::optional<CommonDialogInfo> TopOf(std::initializer_list<CommonDialogKind> kinds) {
  std::vector<CommonDialogInfo> open = OpenCommonDialogs();
  // Walks from the newest dialog back and returns the first whose kind is in the list. With Save
  // opened over Open, the Save dialog is found whichever order the kinds are given in.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    for (CommonDialogKind k : kinds) {
      if (it->kind == k) return *it;
    }
  }
  return std::nullopt;
}

void PressOk(HWND dialog) {
  // The same message a click on OK sends: the id in the low word, 0 (BN_CLICKED) in the high word
  // and the button's handle in lParam. Posting lets the caller return before the dialog acts on
  // it.
  PostMessageA(dialog, WM_COMMAND, MAKELONG(IDOK, 0), static_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

HWND ActiveSheet() {
  std::vector<HWND> sheets = OpenPropertySheets();
  HWND active = GetActiveWindow();
  // The active window wins if it is a sheet, even when a newer sheet is open.
  for (HWND s : sheets) {
    if (s == active) return s;
  }
  // The most recent one that still has a current page.
  for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
    if (PropSheetCurrentIndex(*it) >= 0) return *it;
  }
  return 0;
}

}  // namespace

std::optional<CommonDialogInfo> TopCommonDialog() {
  std::vector<CommonDialogInfo> open = OpenCommonDialogs();
  if (open.empty()) return std::nullopt;
  return open.back();
}

std::string ChooseFile(const std::string& path) {
  auto d = TopOf({CommonDialogKind::kOpen, CommonDialogKind::kSave});
  if (!d) return "no Open or Save dialog is open";
  // The name must be in the field before OK is handled, as the dialog reads it from there.
  SetDlgItemTextA(d->hwnd, edt1, path.c_str());
  PressOk(d->hwnd);
  return "";
}

std::string CancelDialog() {
  if (auto d = TopCommonDialog()) {
    PostMessageA(d->hwnd, WM_COMMAND, MAKELONG(IDCANCEL, 0), static_cast<LPARAM>(GetDlgItem(d->hwnd, IDCANCEL)));
    return "";
  }
  HWND active = GetActiveWindow();
  // Tested before the plain dialog case, so a sheet gets PSM_PRESSBUTTON rather than an IDCANCEL
  // command.
  if (active && IsPropertySheet(active)) {
    PostMessageA(active, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return "";
  }
  if (active && IsDialogWindow(active)) {
    PostMessageA(active, WM_COMMAND, MAKELONG(IDCANCEL, 0), static_cast<LPARAM>(GetDlgItem(active, IDCANCEL)));
    return "";
  }
  return "no dialog is open";
}

std::string ChooseColorRgb(int red, int green, int blue) {
  auto d = TopOf({CommonDialogKind::kColor});
  if (!d) return "no colour dialog is open";
  // All three values are checked before the first field is written, so a refused colour leaves the
  // dialog as it was.
  for (int v : {red, green, blue}) {
    if (v < 0 || v > 255) return "colour values run from 0 to 255";
  }
  SetDlgItemInt(d->hwnd, kColorRedField, static_cast<UINT>(red), FALSE);
  SetDlgItemInt(d->hwnd, kColorGreenField, static_cast<UINT>(green), FALSE);
  SetDlgItemInt(d->hwnd, kColorBlueField, static_cast<UINT>(blue), FALSE);
  PressOk(d->hwnd);
  return "";
}

std::string ChooseFontFace(const std::string& face, int points, bool bold, bool italic) {
  auto d = TopOf({CommonDialogKind::kFont});
  if (!d) return "no font dialog is open";
  if (points <= 0) return "the size is a number of points";
  SetDlgItemTextA(d->hwnd, edt1, face.c_str());
  SetDlgItemInt(d->hwnd, edt2, static_cast<UINT>(points), FALSE);
  // Both boxes are written either way; a style left on from before is cleared when it is not asked
  // for.
  CheckDlgButton(d->hwnd, chx1, bold ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(d->hwnd, chx2, italic ? BST_CHECKED : BST_UNCHECKED);
  PressOk(d->hwnd);
  return "";
}

std::string SwitchSheetPage(HWND sheet, const std::string& page) {
  if (sheet == 0) sheet = ActiveSheet();
  if (!sheet || !IsPropertySheet(sheet)) return "no property sheet is open";
  int index = PropSheetFindPage(sheet, page);
  // Tab text is tried first, so a tab reading "2" wins over index 2. Fewer than four digits keep
  // atoi small; on a sheet of three pages "2" gives the last page, while "3" is turned back into
  // -1 and refused.
  if (index < 0 && !page.empty() && page.find_first_not_of("0123456789") == std::string::npos && page.size() < 4) {
    index = std::atoi(page.c_str());
    if (index >= static_cast<int>(PropSheetPageTitles(sheet).size())) index = -1;
  }
  if (index < 0) return "the sheet has no page \"" + page + "\"";
  PostMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  return "";
}

}  // namespace host::automation
