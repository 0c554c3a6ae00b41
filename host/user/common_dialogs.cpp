/*
 * Runs the common dialogs as modal windows and keeps each running one findable through the object
 * table. TemplateBuilder assembles a dialog template in memory; RunModal registers the caller's
 * Run and starts the dialog with the table handle as its init parameter. CommonDialogProc uses
 * that handle to bind window and Run, then passes messages on to Run::Handle. OpenCommonDialogs
 * walks the same table to report what is on screen.
 */
#include "host/user/common_dialogs.h"

#include <cstdlib>
#include <memory>

#include "host/kernel/folders.h"
#include "host/user/common_dialog_run.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/ui_events.h"
#include "host/user/window_calls.h"
#include "host/user/window_objects.h"

namespace host {
namespace {

// A running common dialog is an object of the object table for as long as
// RunModal runs it; its window keeps the handle in DWL_USER from its
// WM_INITDIALOG (whose lParam carries it).  Dialogs that nest are added
// later, so the table's order is outermost first.
std::shared_ptr<cdlg::Run> RunOf(HWND hwnd) { return DialogObject<cdlg::Run>(hwnd); }

LRESULT CommonDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto handle = static_cast<ObjectHandle>(lParam);
    std::shared_ptr<cdlg::Run> run = Objects().Get<cdlg::Run>(handle);
    // One run takes one window: a handle that no longer resolves, or a run already bound, is
    // turned away.
    if (!run || run->hwnd) return FALSE;
    // Set before Handle runs, because RunModal later reads this field to learn whether the dialog
    // came up.
    run->hwnd = hwnd;
    SetWindowObject(hwnd, DWL_USER, handle);
    return run->Handle(hwnd, msg, wParam, lParam);
  }
  std::shared_ptr<cdlg::Run> run = RunOf(hwnd);
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no run yet; FALSE leaves them to
  // the default handling.
  return run ? run->Handle(hwnd, msg, wParam, lParam) : FALSE;
}

}  // namespace

const char* CommonDialogKindName(CommonDialogKind kind) {
  switch (kind) {
    case CommonDialogKind::kOpen: return "open";
    case CommonDialogKind::kSave: return "save";
    case CommonDialogKind::kColor: return "color";
    case CommonDialogKind::kFont: return "font";
    case CommonDialogKind::kPrint: return "print";
    case CommonDialogKind::kPageSetup: return "page-setup";
  }
  return "?";
}

std::vector<CommonDialogInfo> OpenCommonDialogs() {
  std::vector<CommonDialogInfo> out;
  for (ObjectHandle handle : Objects().Handles<cdlg::Run>()) {
    std::shared_ptr<cdlg::Run> r = Objects().Get<cdlg::Run>(handle);
    // A run is in the table before its window exists, so entries without a live window are
    // skipped.
    if (!r || !r->hwnd || !IsWindow(r->hwnd)) continue;
    out.push_back(CommonDialogInfo{r->hwnd, r->kind, r->title, r->filter, r->folder});
  }
  return out;
}

namespace cdlg {

TemplateBuilder::TemplateBuilder(const std::string& title, int cx, int cy) {
  // DS_SETFONT is what makes the point size and face name below count as part of the template.
  t_.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | dialog_styles::DS_MODALFRAME |
             dialog_styles::DS_SETFONT | dialog_styles::DS_3DLOOK | dialog_styles::DS_CENTER;
  t_.cx = static_cast<SHORT>(cx);
  t_.cy = static_cast<SHORT>(cy);
  t_.title = title;
  t_.pointSize = 8;
  t_.faceName = "MS Sans Serif";
}

void TemplateBuilder::Add(int id, WORD atom, const std::string& text, DWORD style, int x, int y, int cx, int cy) {
  DialogItemTemplate item;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = static_cast<SHORT>(x);
  item.y = static_cast<SHORT>(y);
  item.cx = static_cast<SHORT>(cx);
  item.cy = static_cast<SHORT>(cy);
  // Keeps the low 16 bits, so an id of -1 becomes 65535.
  item.id = static_cast<DWORD>(id) & 0xFFFF;
  item.windowClass = NameOrOrdinal::Ordinal(atom);
  item.title = NameOrOrdinal::Name(text);
  t_.items.push_back(std::move(item));
}

void TemplateBuilder::Static(int id, const std::string& text, int x, int y, int cx, int cy) {
  Add(id, kDialogAtomStatic, text, SS_LEFT, x, y, cx, cy);
}
void TemplateBuilder::Edit(int id, const std::string& text, int x, int y, int cx, int cy) {
  Add(id, kDialogAtomEdit, text, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, x, y, cx, cy);
}
void TemplateBuilder::Button(int id, const std::string& text, int x, int y, int cx, int cy, bool isDefault) {
  Add(id, kDialogAtomButton, text, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, y, cx, cy);
}
void TemplateBuilder::Check(int id, const std::string& text, int x, int y, int cx, int cy) {
  Add(id, kDialogAtomButton, text, WS_TABSTOP | BS_AUTOCHECKBOX, x, y, cx, cy);
}
// A group runs until the next control with WS_GROUP, so its buttons must be added one after
// another, the first one flagged.
void TemplateBuilder::Radio(int id, const std::string& text, int x, int y, int cx, int cy, bool firstOfGroup) {
  Add(id, kDialogAtomButton, text, BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0), x, y, cx, cy);
}
void TemplateBuilder::List(int id, int x, int y, int cx, int cy) {
  Add(id, kDialogAtomListBox, "", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, x, y, cx, cy);
}
void TemplateBuilder::Combo(int id, int x, int y, int cx, int cy) {
  Add(id, kDialogAtomComboBox, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, x, y, cx, cy);
}
// Acts on the item added last, so call it right after that item; with no items it does nothing.
void TemplateBuilder::HideLast() {
  if (!t_.items.empty()) t_.items.back().style &= ~WS_VISIBLE;
}

// Needs run.hwnd to be 0 on entry, otherwise CommonDialogProc refuses to bind the new window.
LRESULT RunModal(Run& run, HWND owner, const std::vector<uint8_t>& templ) {
  CommonDialogInfo info{0, run.kind, run.title, run.filter, run.folder};
  // Sent before the window is created, hence the zero window handle in the info.
  NotifyUi(UiEvent{UiEventKind::kCommonDialogOpened, 0, &info, {}});
  // The caller owns the run; the table holds it without owning it and
  // lets it go before RunModal returns.
  ObjectHandle handle = Objects().Add(std::shared_ptr<Run>(std::shared_ptr<void>(), &run));
  LRESULT result =
      handle ? DialogBoxFromBytes(kProgramModule, templ, owner, &CommonDialogProc, static_cast<LPARAM>(handle)) : 0;
  Objects().Remove<Run>(handle);
  // The result alone cannot tell failure from a dialog that ended with 0; a window handle left by
  // WM_INITDIALOG can.
  bool made = run.hwnd != 0;
  if (!made) {
    SetCommDlgExtendedError(CDERR_DIALOGFAILURE);
    return 0;
  }
  return result;
}

std::string ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? WindowText(item) : std::string();
}

void SetItemText(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

// Accepts a whole decimal number with blanks around it: " 12 " gives 12, while "12pt", blank text
// or a missing control gives false and leaves *out untouched.
bool ItemNumber(HWND dialog, int id, long* out) {
  std::string text = ItemText(dialog, id);
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  const char* begin = text.c_str() + start;
  char* end = nullptr;
  long v = std::strtol(begin, &end, 10);
  if (end == begin) return false;
  while (*end == ' ') ++end;
  // strtol clamps on overflow to the limits of long, which lie outside this range, so oversized
  // input fails here without a look at errno.
  if (*end != '\0' || v < -1000000000L || v > 1000000000L) return false;
  *out = v;
  return true;
}

}  // namespace cdlg
}  // namespace host
