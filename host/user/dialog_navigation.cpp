// The dialog keyboard interface: tab stops, groups, the default button,
// Escape, mnemonics and F1, and the focus rules they share.
#include "host/user/dialog_navigation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/kernel/text_case.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;

// A handle that no longer names a window reads as style 0, so callers can test bits without a null
// check.
DWORD StyleOf(HWND hwnd) {
  auto w = wm::Get(hwnd);
  return w ? w->style : 0;
}

// Shown and enabled inside its dialog (the dialog itself may still be
// hidden, as it is while WM_INITDIALOG runs).
bool Usable(HWND dialog, HWND hwnd) {
  // Only the control's own WS_DISABLED is tested, while WS_VISIBLE is tested on every window from
  // the control up to, but not including, the dialog. One hidden pane on the way makes the control
  // unusable.
  if (StyleOf(hwnd) & WS_DISABLED) return false;
  for (auto w = wm::Get(hwnd); w && w->hwnd != dialog; w = wm::Get(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!(w->style & WS_CHILD)) break;
  }
  return true;
}

// The dialog's controls in tab order; children marked WS_EX_CONTROLPARENT
// (panes and pages) contribute their own controls in their place.
void Flatten(HWND parent, std::vector<HWND>* out, int depth) {
  auto p = wm::Get(parent);
  // Depth 0 is the dialog itself; nesting below depth 16 adds nothing to the list.
  if (!p || depth > 16) return;
  for (HWND h : p->children) {
    auto w = wm::Get(h);
    if (!w) continue;
    // A pane that has children is never listed itself. If it is hidden or disabled, its whole
    // subtree drops out of the tab order; a marked pane without children is listed like an
    // ordinary control.
    if ((w->exStyle & WS_EX_CONTROLPARENT) && !w->children.empty()) {
      if ((w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) Flatten(h, out, depth + 1);
      continue;
    }
    out->push_back(h);
  }
}

std::vector<HWND> ControlsOf(HWND dialog) {
  std::vector<HWND> list;
  Flatten(dialog, &list, 0);
  return list;
}

// Either look counts, so a push button still passes this test after UpdateDefaultButtonLook has
// restyled it.
bool IsPushButtonCode(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The command a push button sends when it is pressed, sent to its parent.
void PressPushButton(HWND button) {
  // The parent may be a pane rather than the dialog. Only the notification is sent, so pressing a
  // button this way does not move the focus.
  HWND parent = GetParent(button);
  int id = GetDlgCtrlID(button);
  SendMessageA(parent, WM_COMMAND, MAKELONG(static_cast<uint32_t>(id), BN_CLICKED), static_cast<LPARAM>(button));
}

// The id Enter presses: the DM_GETDEFID answer, else IDOK.
void PressDefault(HWND dialog) {
  LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  // An answer of 0x534B0005 has the mark in its high word and gives id 5; without the mark the low
  // word is ignored.
  int id = HIWORD(static_cast<uint32_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<uint32_t>(def)) : IDOK;
  HWND button = GetDlgItem(dialog, id);
  // A disabled button blocks the command with a beep. A missing one does not: the dialog still
  // gets WM_COMMAND with the id and lParam 0.
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessageA(dialog, WM_COMMAND, MAKELONG(static_cast<uint32_t>(id), BN_CLICKED), static_cast<LPARAM>(button));
}

void PressCancel(HWND dialog) {
  // Escape works without a Cancel button too, since the command is then sent with lParam 0; only a
  // disabled button stops it.
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return;
  }
  SendMessageA(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel));
}

void SendHelp(HWND dialog, HWND focus) {
  // The block must outlive the send because lParam carries its address; being a local, it lasts
  // until the handler has returned.
  MessageBlock<HELPINFO> info;
  if (!info) return;
  HWND item = focus ? focus : dialog;
  info->iContextType = HELPINFO_WINDOW;
  info->iCtrlId = GetDlgCtrlID(item);
  info->hItemHandle = item;
  info->dwContextId = 0;
  GetCursorPos(&info->MousePos);
  SendMessageA(dialog, WM_HELP, 0, info.lparam());
}

char Lower(char c) { return LowerAscii(c); }

// The character after a single '&' in a control text (0 when none).
char MnemonicOf(const std::string& text) {
  // In "Save && E&xit" the doubled '&' is skipped as a literal one and the answer is 'x'. The loop
  // bound leaves out a lone '&' at the end, which has no character after it.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return Lower(text[i + 1]);
  }
  return 0;
}

std::string TextOf(HWND hwnd) {
  char buffer[512];
  int n = GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
}

// Handles a mnemonic key; false when no control has it.
bool HandleMnemonic(HWND dialog, HWND focus, char key) {
  // MnemonicOf answers 0 for a text without a mnemonic, so a zero key has to be refused here or it
  // would match those controls.
  if (!key) return false;
  key = Lower(key);
  std::vector<HWND> list = ControlsOf(dialog);
  if (list.empty()) return false;
  // The search starts behind the focus and comes to the focused control last, so controls sharing
  // a mnemonic take turns. With five controls and the focus at index 3 the order is 4, 0, 1, 2, 3.
  size_t start = 0;
  auto at = std::find(list.begin(), list.end(), focus);
  if (at != list.end()) start = static_cast<size_t>(at - list.begin()) + 1;
  for (size_t k = 0; k < list.size(); ++k) {
    size_t i = (start + k) % list.size();
    HWND h = list[i];
    if (!Usable(dialog, h)) continue;
    LRESULT code = wm::DialogCodeOf(h, nullptr);
    bool isStatic = (code & DLGC_STATIC) != 0;
    if (isStatic && (StyleOf(h) & SS_NOPREFIX)) continue;
    if (MnemonicOf(TextOf(h)) != key) continue;
    if (isStatic) {
      // A label's mnemonic goes to the control that follows it.
      for (size_t j = 1; j < list.size(); ++j) {
        HWND next = list[(i + j) % list.size()];
        if (!Usable(dialog, next) || (wm::DialogCodeOf(next, nullptr) & DLGC_STATIC)) continue;
        wm::SetDialogFocus(dialog, next);
        return true;
      }
      // The key counts as handled even when no usable control follows the label.
      return true;
    }
    // Push buttons must be tested first, since their codes can carry DLGC_BUTTON as well. They are
    // pressed where they are, while check boxes and radio buttons take the focus before the click.
    if (IsPushButtonCode(code)) {
      PressPushButton(h);
    } else if (code & (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
      wm::SetDialogFocus(dialog, h);
      SendMessageA(h, BM_CLICK, 0, 0);
    } else {
      wm::SetDialogFocus(dialog, h);
    }
    return true;
  }
  return false;
}

void Dispatch(MSG* msg) {
  // Translating a key-down queues its character message, which comes back through IsDialogMessageA
  // on its own; mnemonics are matched then.
  TranslateMessage(msg);
  DispatchMessageA(msg);
}

}  // namespace

namespace wm {

bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) { return hwnd && (hwnd == ancestor || IsChild(ancestor, hwnd)); }

LRESULT DialogCodeOf(HWND control, const MSG* msg) {
  if (!Get(control)) return 0;
  LRESULT code;
  if (msg) {
    // The control gets the address of a copy, so the caller's message stays as it was whatever the
    // control writes there.
    MessageBlock<MSG> copy(*msg);
    code = SendMessageA(control, WM_GETDLGCODE, msg->wParam, copy.lparam());
  } else {
    code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
  }
  if (code) return code;
  // A control that leaves WM_GETDLGCODE to the default still has the kind
  // its class and style give.
  auto w = Get(control);
  // Looked up again because the control's handler may have destroyed the window during the send.
  if (!w) return 0;
  const std::string& cls = w->cls->name;
  auto same = [&](const char* name) { return EqualNoCaseAscii(cls, name); };
  if (same(WC_STATIC)) return DLGC_STATIC;
  if (same(WC_BUTTON)) {
    switch (w->style & BS_TYPEMASK) {
      case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
      // A group box counts as static, so its mnemonic goes to the control after it, as a label's
      // does.
      case BS_GROUPBOX: return DLGC_STATIC;
      default: return DLGC_BUTTON;
    }
  }
  return 0;
}

int DefaultButtonId(HWND dialog) {
  // A recorded id wins without a check that such a control exists. Otherwise the answer follows
  // the present look of the buttons, which UpdateDefaultButtonLook moves.
  if (auto st = DialogOf(dialog); st && st->hasDefId) return st->defId;
  for (HWND h : ControlsOf(dialog)) {
    if (DialogCodeOf(h, nullptr) & DLGC_DEFPUSHBUTTON) return GetDlgCtrlID(h);
  }
  return 0;
}

void UpdateDefaultButtonLook(HWND dialog, HWND focus) {
  LRESULT focusCode = focus ? DialogCodeOf(focus, nullptr) : 0;
  // The target is settled before any button is restyled, because DefaultButtonId may itself read
  // the looks that the loop below changes.
  HWND shouldLookDefault = 0;
  if (IsPushButtonCode(focusCode)) {
    shouldLookDefault = focus;
  } else if (int id = DefaultButtonId(dialog)) {
    shouldLookDefault = GetDlgItem(dialog, id);
  }
  for (HWND h : ControlsOf(dialog)) {
    LRESULT code = DialogCodeOf(h, nullptr);
    if (h == shouldLookDefault) {
      // Only a button whose look is wrong gets BM_SETSTYLE, so repeated calls cause no needless
      // redrawing.
      if (code & DLGC_UNDEFPUSHBUTTON) SendMessageA(h, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else if (code & DLGC_DEFPUSHBUTTON) {
      SendMessageA(h, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
  }
}

void SetDialogFocus(HWND dialog, HWND control) {
  if (!Get(control)) return;
  SetFocus(control);
  // Focus handlers run inside SetFocus and may send the focus elsewhere; selection and button look
  // are then left alone.
  if (GetFocus() != control) return;
  if (DialogCodeOf(control, nullptr) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  if (Get(dialog)) UpdateDefaultButtonLook(dialog, control);
}

HWND DialogOfControl(HWND control) {
  HWND found = 0;
  for (auto w = Get(control); w; w = Get(w->parent)) {
    if (w->dialog) {
      found = w->hwnd;
      // A WS_CHILD dialog is only remembered and the climb goes on. For a control on a page inside
      // a dialog, the page is found first and then replaced by the outer dialog; a page in a plain
      // window stays the answer.
      if (!(w->style & WS_CHILD)) break;
    }
    if (IsTopLevel(*w)) break;
  }
  return found;
}

}  // namespace wm

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!wm::Get(dialog)) return 0;
  std::vector<HWND> list = ControlsOf(dialog);
  auto candidate = [&](HWND h) { return (StyleOf(h) & WS_TABSTOP) && Usable(dialog, h); };
  if (list.empty()) return 0;
  auto at = std::find(list.begin(), list.end(), control);
  size_t n = list.size();
  if (at == list.end()) {
    // No starting control: the first tab stop (the last one going back).
    for (size_t k = 0; k < n; ++k) {
      HWND h = previous ? list[n - 1 - k] : list[k];
      if (candidate(h)) return h;
    }
    return 0;
  }
  size_t pos = static_cast<size_t>(at - list.begin());
  // Counting up to n brings the walk back to the starting control, so a lone tab stop answers
  // itself. Adding n keeps the unsigned index from wrapping: going back from 0 among 4 gives (0 +
  // 4 - 1) % 4 = 3.
  for (size_t k = 1; k <= n; ++k) {
    HWND h = previous ? list[(pos + n - k) % n] : list[(pos + k) % n];
    if (candidate(h)) return h;
  }
  return 0;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  auto c = wm::Get(control);
  if (!wm::Get(dialog) || !c || !IsChild(dialog, control)) return 0;
  const std::vector<HWND>& siblings = wm::SiblingsOf(*c);
  auto at = std::find(siblings.begin(), siblings.end(), control);
  if (at == siblings.end()) return 0;
  size_t pos = static_cast<size_t>(at - siblings.begin());
  // The run starts at the nearest WS_GROUP at or before the control, or at the first sibling, and
  // ends before the next WS_GROUP. With WS_GROUP at 1 and 4 and the control at 3, the run is 1..3:
  // next gives 1, previous gives 2.
  size_t first = pos;
  while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP)) --first;
  size_t end = pos + 1;
  while (end < siblings.size() && !(StyleOf(siblings[end]) & WS_GROUP)) ++end;
  size_t n = end - first;
  for (size_t k = 1; k < n; ++k) {
    size_t rel = pos - first;
    size_t i = first + (previous ? (rel + n - k) % n : (rel + k) % n);
    if (Usable(dialog, siblings[i])) return siblings[i];
  }
  // No other usable member: the control itself is answered, which IsDialogMessageA takes as
  // nowhere to move.
  return control;
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  if (!msg || !wm::Get(dialog)) return FALSE;
  if (!wm::IsSelfOrDescendant(dialog, msg->hwnd)) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) {
    Dispatch(msg);
    return TRUE;
  }
  HWND focus = msg->hwnd;
  LRESULT code = wm::DialogCodeOf(focus, msg);
  // This is the only way for a control to keep Enter, Escape or F1 for itself; the flags tested
  // below cover just Tab, arrows and characters.
  if (code & DLGC_WANTMESSAGE) {
    Dispatch(msg);
    return TRUE;
  }
  if (m == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_TAB:
        if (code & DLGC_WANTTAB) break;
        if (HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE)) {
          wm::SetDialogFocus(dialog, next);
        }
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (code & DLGC_WANTARROWS) break;
        bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
        if (next && next != focus) {
          wm::SetDialogFocus(dialog, next);
          // Arrows in a radio group check the button they reach, after it has taken the focus.
          if (wm::DialogCodeOf(next, nullptr) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_RETURN:
        if (IsPushButtonCode(code) && IsWindowEnabled(focus)) {
          PressPushButton(focus);
        } else {
          PressDefault(dialog);
        }
        return TRUE;
      case VK_ESCAPE: PressCancel(dialog); return TRUE;
      case VK_F1: SendHelp(dialog, focus == dialog ? 0 : focus); return TRUE;
      default: break;
    }
    Dispatch(msg);
    return TRUE;
  }
  char ch = static_cast<char>(msg->wParam & 0xFF);
  if (m == WM_CHAR) {
    // Tested for WM_CHAR only: plain typing goes to an edit field, while Alt with a letter
    // (WM_SYSCHAR) still reaches the mnemonics from there.
    if (code & DLGC_WANTCHARS) {
      Dispatch(msg);
      return TRUE;
    }
    // The characters of the keys handled above never reach the control.
    if ((ch == '\t' && !(code & DLGC_WANTTAB)) || ch == '\r' || ch == 0x1B) return TRUE;
  }
  if (HandleMnemonic(dialog, focus, ch)) return TRUE;
  Dispatch(msg);
  return TRUE;
}

}  // namespace host
