// Registration of the built-in control classes and the common-controls
// entry points.
#include <cstring>

#include "host/gdi/cursor.h"
#include "host/user/controls.h"
#include "host/user/controls/button.h"
#include "host/user/controls/combo_box.h"
#include "host/user/controls/edit_control.h"
#include "host/user/controls/list_box.h"
#include "host/user/controls/scroll_bar.h"
#include "host/user/controls/static_control.h"
#include "host/user/controls/status_bar.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// One row per built-in class. `ibeam` picks the text cursor instead of the arrow.
struct ClassEntry {
  const char* name;
  WNDPROC proc;
  UINT style;
  WORD atom;  // the platform's atom, 0: as registered
  bool ibeam;
};

// The atoms here and the cases of ControlClassNameForAtom must agree: 0x0081 stands for WC_EDIT in
// both. WC_LISTBOX and WC_COMBOLBOX share one procedure but differ in style and atom.
const ClassEntry kClasses[] = {
    {WC_BUTTON, &controls::ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0x0080, false},
    {WC_STATIC, &controls::StaticProc, CS_DBLCLKS | CS_PARENTDC, 0x0082, false},
    {WC_EDIT, &controls::EditProc, CS_DBLCLKS | CS_PARENTDC, 0x0081, true},
    {WC_LISTBOX, &controls::ListBoxProc, CS_DBLCLKS | CS_PARENTDC, 0x0083, false},
    {WC_SCROLLBAR, &controls::ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0x0084, false},
    {WC_COMBOBOX, &controls::ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0x0085, false},
    {WC_COMBOLBOX, &controls::ListBoxProc, CS_DBLCLKS | CS_SAVEBITS, 0, false},
    {STATUSCLASSNAME, &controls::StatusBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, false},
};

}  // namespace

// Registers the rows of kClasses on the first call; later calls return at once, so the entry
// points below may be called repeatedly.
void RegisterControlClasses() {
  static bool done = false;
  if (done) return;
  done = true;  // first: registering looks classes up again
  for (const ClassEntry& e : kClasses) {
    WNDCLASSA wc;
    wc.style = e.style | CS_GLOBALCLASS;
    wc.lpfnWndProc = e.proc;
    wc.hCursor = LoadCursor(0, e.ibeam ? IDC_IBEAM : IDC_ARROW);
    wc.lpszClassName = e.name;
    // A class that fails to register is passed over and not tried again, as `done` is already set.
    if (!RegisterClassA(&wc)) continue;
    // The fixed atom can be set only once the class record exists, hence after registering.
    if (e.atom) {
      auto c = wm::FindClass(e.name);
      if (c) c->atom = e.atom;
    }
  }
}

// Answers null for an atom outside the table, and so also for the two classes whose row holds 0.
const char* ControlClassNameForAtom(WORD atom) {
  switch (atom) {
    case 0x0080: return WC_BUTTON;
    case 0x0081: return WC_EDIT;
    case 0x0082: return WC_STATIC;
    case 0x0083: return WC_LISTBOX;
    case 0x0084: return WC_SCROLLBAR;
    case 0x0085: return WC_COMBOBOX;
    default: return nullptr;
  }
}

void InitCommonControls() { RegisterControlClasses(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  // The caller must fill dwSize; with a wrong size nothing is registered.
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  RegisterControlClasses();
  return TRUE;
}

}  // namespace host
