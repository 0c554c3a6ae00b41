// What dialogs show to the automation, and actions on their controls.
#include "host/automation/dialogs.h"

#include <algorithm>
#include <cstdio>

#include "host/automation.h"
#include "host/automation/script_commands.h"
#include "host/kernel/text_case.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/dialog_navigation.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host::automation {
namespace {

// Marks a container whose children take part in the dialog's tab order; Collect steps into such
// windows.
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;

std::string Lower(std::string s) { return LowerAscii(std::move(s)); }


std::string TextOf(HWND hwnd) {
  int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return std::string();
  // One more than the length, for the terminating null. The string is then cut to what was really
  // copied, as the text can turn out shorter than the length reported before.
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  int n = GetWindowTextA(hwnd, buffer.data(), length + 1);
  buffer.resize(static_cast<size_t>(std::clamp(n, 0, length)));
  return buffer;
}

// Shown inside its dialog (whether or not the dialog itself is shown yet).
bool ShownInDialog(HWND dialog, HWND hwnd) {
  // Climbs from the control to the dialog, and a hidden container on the way hides the control
  // too. The loop ends before the dialog's own style is read, so a dialog not shown yet still
  // reports its controls as visible.
  for (auto w = wm::Get(hwnd); w && w->hwnd != dialog; w = wm::Get(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!(w->style & WS_CHILD)) break;
  }
  return true;
}

// A text without its mnemonic marks ("&&" stays one '&').
std::string WithoutMarks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // A pair gives one '&' and skips the second; a single mark is dropped, even at the end.
      // "&Save && Exit" becomes "Save & Exit".
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

void Collect(HWND dialog, HWND parent, std::vector<DialogControl>* out, int depth) {
  auto p = wm::Get(parent);
  // The depth limit ends the descent into nested containers, so the recursion is bounded.
  if (!p || depth > 16) return;
  // A copy, so the loop stays valid if the calls below change the parent's children. A child that
  // is gone by its turn is skipped.
  std::vector<HWND> kids = p->children;
  for (HWND h : kids) {
    auto w = wm::Get(h);
    if (!w) continue;
    // A container with children is replaced by them at its place in the order and is not listed
    // itself. An empty one is listed like an ordinary control.
    if ((w->exStyle & WS_EX_CONTROLPARENT) && !w->children.empty()) {
      Collect(dialog, h, out, depth + 1);
      continue;
    }
    DialogControl c;
    c.hwnd = h;
    // The id is the low 16 bits read as signed, so 0xFFFF becomes -1.
    c.id = static_cast<int>(static_cast<int16_t>(w->menuOrId & 0xFFFF));
    c.className = w->cls->name;
    c.text = TextOf(h);
    RECT r;
    GetWindowRect(h, &r);
    // Only the corner is converted; width and height come from the screen rectangle. With the
    // client area at 100,200, a control at 110,220 to 160,234 becomes 10,20 to 60,34.
    POINT tl{r.left, r.top};
    ScreenToClient(dialog, &tl);
    c.rect = RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
    c.style = w->style;
    c.visible = ShownInDialog(dialog, h);
    c.enabled = IsWindowEnabled(h) != 0;
    out->push_back(std::move(c));
  }
}

// Escaping line breaks keeps each control on one log line, and escaping quotes and backslashes
// keeps the end of the text unambiguous.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool IsTopDialog(HWND h) {
  auto w = wm::Get(h);
  // A dialog embedded as a child, such as a pane, does not count as one of its own.
  return w && w->dialog && !(w->style & WS_CHILD);
}

std::string ClassLower(HWND control) { return Lower(WindowClassName(control)); }

}  // namespace

std::optional<DialogDescription> DescribeDialog(HWND dialog) {
  if (!IsDialogWindow(dialog)) return std::nullopt;
  DialogDescription d;
  d.hwnd = dialog;
  d.title = WindowText(dialog);
  Collect(dialog, dialog, &d.controls, 0);
  return d;
}

std::vector<std::string> DialogLogLines(HWND dialog) {
  std::vector<std::string> lines;
  auto d = DescribeDialog(dialog);
  if (!d) return lines;
  lines.push_back("dialog " + Quoted(d->title));
  for (const DialogControl& c : d->controls) {
    char geometry[64];
    std::snprintf(geometry, sizeof(geometry), " %d,%d %dx%d", static_cast<int>(c.rect.left),
                  static_cast<int>(c.rect.top), static_cast<int>(c.rect.right - c.rect.left),
                  static_cast<int>(c.rect.bottom - c.rect.top));
    std::string line = "  " + Lower(c.className) + " " + std::to_string(c.id) + " " + Quoted(c.text) + geometry;
    if (!c.visible) line += " hidden";
    if (!c.enabled) line += " disabled";
    lines.push_back(std::move(line));
  }
  return lines;
}


HWND ActiveDialog() {
  HWND active = GetActiveWindow();
  // An active window that is not a visible top-level dialog is passed over, and the first one that
  // ListWindows reports is used instead.
  if (IsTopDialog(active) && IsWindowVisible(active)) return active;
  for (const WindowInfo& info : ListWindows()) {
    if (info.parent == 0 && info.visible && IsTopDialog(info.hwnd)) return info.hwnd;
  }
  return 0;
}

HWND FindDialog(const std::string& title) {
  for (const WindowInfo& info : ListWindows()) {
    if (info.parent == 0 && info.visible && IsTopDialog(info.hwnd) && info.title == title) return info.hwnd;
  }
  return 0;
}

HWND FindDialogControl(HWND dialog, int id) {
  auto d = DescribeDialog(dialog);
  if (!d) return 0;
  // The first match in tab order wins, which matters for ids that several controls share, as
  // labels with -1 often do.
  for (const DialogControl& c : d->controls) {
    if (c.id == id) return c.hwnd;
  }
  return 0;
}

HWND FindDialogControlByLabel(HWND dialog, const std::string& label) {
  auto d = DescribeDialog(dialog);
  if (!d) return 0;
  std::string want = WithoutMarks(label);
  HWND hidden = 0;
  for (const DialogControl& c : d->controls) {
    if (WithoutMarks(c.text) != want) continue;
    if (c.visible) return c.hwnd;
    // A hidden match is only remembered, so a visible control with the same text later in the list
    // still wins. Returning it at the end lets PressControl answer that the control is hidden
    // rather than unknown.
    if (!hidden) hidden = c.hwnd;
  }
  return hidden;
}

std::string PressControl(HWND dialog, HWND control) {
  if (!control || !IsChild(dialog, control)) return "no such control";
  if (!IsWindowVisible(control)) return "the control is hidden";
  if (!IsWindowEnabled(control)) return "the control is disabled";
  RECT r;
  GetWindowRect(control, &r);
  // The middle of the control in screen coordinates: edges 110 and 160 give x 135.
  Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return "";
}

std::string TypeIntoControl(HWND dialog, HWND control, const std::string& text) {
  if (!control || !IsChild(dialog, control)) return "no such control";
  if (!IsWindowVisible(control)) return "the control is hidden";
  if (!IsWindowEnabled(control)) return "the control is disabled";
  HWND owner = wm::DialogOfControl(control);
  // The message goes to the dialog that directly holds the control, which may be a pane inside
  // `dialog`. TRUE says that the first parameter is a window handle and not a direction.
  SendMessageA(owner ? owner : dialog, WM_NEXTDLGCTL, control, TRUE);
  // Keys go to whichever window has the focus, so without this test the text could end up in
  // another control.
  if (GetFocus() != control) return "the control does not take the focus";
  // Selects everything, so the first typed character replaces the old text. Typing nothing would
  // leave that text in place, hence the Delete key for an empty string.
  SendMessageA(control, EM_SETSEL, 0, -1);
  if (text.empty()) {
    KeyPress(0x2E /* VK_DELETE */, true);
  } else {
    TypeText(text);
  }
  return "";
}

namespace {

// Works through messages rather than the mouse, so a hidden list is accepted while a disabled one
// is not. By text, the `index` passed in is ignored and replaced by the one found.
std::string Select(HWND dialog, HWND control, int index, bool byText, const std::string& text) {
  if (!control || !IsChild(dialog, control)) return "no such control";
  if (!IsWindowEnabled(control)) return "the control is disabled";
  std::string cls = ClassLower(control);
  bool combo = cls == "combobox";
  if (!combo && cls != "listbox") return "the control is no list";
  if (byText) {
    // The copy has to live until the call returns, because the control reads the text through the
    // address in lParam.
    SpaceString copy(text);
    index = SendMessageA(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         copy.lparam());
    if (index < 0) return "no entry " + text;
  }
  LRESULT count = SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  // Also stops -1, which as a selection message would clear the selection instead of choosing an
  // entry.
  if (index < 0 || index >= count) return "no entry " + std::to_string(index);
  SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  HWND parent = GetParent(control);
  WORD notify = combo ? CBN_SELCHANGE : LBN_SELCHANGE;
  // Setting the selection by message does not notify the parent, so the change is reported here,
  // with the control id in the low word and the notification code in the high word.
  SendMessageA(parent, WM_COMMAND, MAKELONG(static_cast<uint32_t>(GetDlgCtrlID(control)), notify),
               static_cast<LPARAM>(control));
  return "";
}

}  // namespace

std::string PickEntry(HWND dialog, HWND control, int index) { return Select(dialog, control, index, false, ""); }

std::string PickEntryByText(HWND dialog, HWND control, const std::string& text) {
  return Select(dialog, control, 0, true, text);
}

}  // namespace host::automation
