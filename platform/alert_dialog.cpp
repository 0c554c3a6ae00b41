/*
 * Shows an alert by filling one fixed dialog template with a title, icon, text lines and buttons,
 * either modally or as a modeless notice. Both ways report the alert to the window layer's
 * listeners, put a Running in the object table and pass its handle to the dialog procedure. At
 * WM_INITDIALOG the procedure stores the handle and has the controls measured, placed and shown or
 * hidden; later commands become button indexes. A modal run turns the pressed control's id back
 * into a button number, while a notice just destroys its window.
 */
#include "platform/alert_dialog.h"

#include <memory>
#include <span>
#include <string>

#include "host/gdi/dc.h"
#include "host/gdi/font.h"
#include "host/gdi/icon.h"
#include "host/gdi/objects.h"
#include "host/gdi/text.h"
#include "host/kernel/resources.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/ui_events.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "host/user/window_objects.h"
#include "platform/frame_window.h"
#include "platform/program_identity.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

// The alert being shown: an object of the object table whose handle the
// dialog keeps in DWL_USER (alerts nest when an alert's owner shows another).
struct Running {
  // Borrowed: the caller's alert in a modal run, the copy in `own` for a notice. The layout is
  // written through it, so a modal caller gets its layout back.
  AlertShown* shown = nullptr;
  int defaultButton = 1;
  // Stays 0 until LayOut has run, so Press ignores every index before that and RunAlertDialog
  // falls back to the default button.
  int buttonCount = 0;
  // A notice (modeless): its own copy of what it shows and its handle in
  // the object table, removed when its window goes.
  std::shared_ptr<AlertShown> own;
  // Set for notices only; a modal run keeps its handle in a local and removes it itself.
  host::ObjectHandle handle = 0;
};

// Null until WM_INITDIALOG has stored the handle. The shared pointer keeps the object alive
// through the current message even when a nested WM_DESTROY removes its table entry.
std::shared_ptr<Running> RunningOf(host::HWND dialog) { return host::DialogObject<Running>(dialog); }

const char* SystemIconOf(char icon) {
  switch (icon) {
    case '1': return host::IDI_EXCLAMATION;
    case '2': return host::IDI_QUESTION;
    default: return host::IDI_HAND;
  }
}

// The monitor nearest the active window, else the frame's, else the
// primary monitor.
host::RECT AlertMonitor() {
  host::HWND near = host::GetActiveWindow();
  if (!near) near = FrameWindow();
  host::HMONITOR monitor = near ? host::MonitorFromWindow(near, host::MONITOR_DEFAULTTONEAREST)
                                : host::MonitorFromPoint(host::POINT{0, 0}, host::MONITOR_DEFAULTTOPRIMARY);
  host::MONITORINFO info{};
  if (monitor && host::GetMonitorInfoA(monitor, &info)) return info.rcMonitor;
  return host::RECT{0, 0, host::GetSystemMetrics(host::SM_CXSCREEN), host::GetSystemMetrics(host::SM_CYSCREEN)};
}

// Measures the alert with the dialog's own font, then fits the template's controls and the window
// to the result. The window is resized last, with a repaint, so the controls move without
// repainting.
void LayOut(host::HWND dialog, Running& running) {
  AlertShown& shown = *running.shown;
  const AlertContent& content = shown.content;
  host::HDC dc = host::GetDC(dialog);
  // The text has to be measured in the font the dialog uses, or the computed boxes would not fit
  // it; without one, the font already in the DC serves.
  host::HGDIOBJ font = static_cast<host::HGDIOBJ>(host::SendMessageA(dialog, host::WM_GETFONT, 0, 0));
  host::HGDIOBJ old = font ? host::SelectObject(dc, font) : 0;
  host::TEXTMETRIC metrics{};
  host::GetTextMetrics(dc, &metrics);
  // Holds the DC, so it may be called only before ReleaseDC below; LayOutAlert uses it during the
  // call.
  AlertMeasure measure = [dc](const std::string& text) {
    host::SIZE size{};
    host::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  };
  AlertLayoutInput input;
  input.icon = content.icon != '0';
  input.paragraphs = content.lines;
  input.buttons = content.buttons;
  input.defaultButton = running.defaultButton;
  input.monitor = AlertMonitor();
  shown.layout = LayOutAlert(input, measure, metrics.tmHeight);
  if (old) host::SelectObject(dc, old);
  host::ReleaseDC(dialog, dc);

  const AlertLayout& layout = shown.layout;
  host::SetWindowTextA(dialog, content.title.empty() ? kProductTitle : content.title.c_str());
  host::HWND icon = host::GetDlgItem(dialog, kAlertIconId);
  if (layout.iconShown) {
    host::SendMessageA(icon, host::STM_SETICON, host::LoadIcon(0, SystemIconOf(content.icon)), 0);
    host::MoveWindow(icon, layout.iconRect.left, layout.iconRect.top, layout.iconRect.right - layout.iconRect.left,
                     layout.iconRect.bottom - layout.iconRect.top, host::FALSE);
  }
  host::ShowWindow(icon, layout.iconShown ? host::SW_SHOW : host::SW_HIDE);
  // Each wrapped line takes one control, not each paragraph: three lines fill ids 11 to 13, and
  // the remaining line controls are hidden.
  for (int i = 0; i < kAlertMaxLines; ++i) {
    host::HWND line = host::GetDlgItem(dialog, kAlertFirstLineId + i);
    if (i < static_cast<int>(layout.lines.size())) {
      const AlertLineBox& box = layout.lines[static_cast<size_t>(i)];
      host::SetWindowTextA(line, box.text.c_str());
      host::MoveWindow(line, box.rect.left, box.rect.top, box.rect.right - box.rect.left, box.rect.bottom - box.rect.top,
                       host::FALSE);
      host::ShowWindow(line, host::SW_SHOW);
    } else {
      host::ShowWindow(line, host::SW_HIDE);
    }
  }
  running.buttonCount = static_cast<int>(layout.buttons.size());
  // Stays 0 when no button carries the default number, and the focus is then left alone.
  host::HWND focus = 0;
  for (int i = 0; i < kAlertMaxButtons; ++i) {
    host::HWND button = host::GetDlgItem(dialog, kAlertFirstButtonId + i);
    if (i < running.buttonCount) {
      const AlertButtonBox& box = layout.buttons[static_cast<size_t>(i)];
      host::SetWindowTextA(button, box.label.c_str());
      host::MoveWindow(button, box.rect.left, box.rect.top, box.rect.right - box.rect.left,
                       box.rect.bottom - box.rect.top, host::FALSE);
      // The style draws the button as the default, while DM_SETDEFID below makes Enter press it;
      // both are needed.
      host::SendMessageA(button, host::BM_SETSTYLE, box.isDefault ? host::BS_DEFPUSHBUTTON : host::BS_PUSHBUTTON, host::TRUE);
      host::ShowWindow(button, host::SW_SHOW);
      if (box.isDefault) {
        host::SendMessageA(dialog, host::DM_SETDEFID, static_cast<host::WPARAM>(kAlertFirstButtonId + i), 0);
        focus = button;
      }
    } else {
      host::ShowWindow(button, host::SW_HIDE);
    }
  }
  // The layout gives the client area in screen coordinates, which is widened here by the borders
  // and caption. Content 400 wide on a monitor spanning 0 to 1920 runs from 760 to 1160, and the
  // frame extends beyond both.
  host::RECT frame = layout.content;
  host::AdjustWindowRectEx(&frame, static_cast<host::DWORD>(host::GetWindowLongA(dialog, host::GWL_STYLE)), host::FALSE,
                           static_cast<host::DWORD>(host::GetWindowLongA(dialog, host::GWL_EXSTYLE)));
  host::MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, host::TRUE);
  if (focus) host::SetFocus(focus);
}

// Ends the dialog with the button at `index` (0-based), when it exists; a
// notice's window goes.
void Press(host::HWND dialog, const Running& running, int index) {
  // An index without a button leaves the alert open, so Escape or F1 does nothing when no label
  // answers to it.
  if (index < 0 || index >= running.buttonCount) return;
  // A modeless dialog has no modal loop for EndDialog to end. Destroying it sends WM_DESTROY from
  // inside this call, which drops the table entry.
  if (running.own) host::DestroyWindow(dialog);
  else host::EndDialog(dialog, kAlertFirstButtonId + index);
}

// Serves both kinds of alert. Messages that arrive before WM_INITDIALOG find no Running and are
// left to the dialog manager.
host::LRESULT AlertDialogProc(host::HWND dialog, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  // Must come before the lookup below, which reads the handle from DWL_USER.
  if (message == host::WM_INITDIALOG) {
    host::SetWindowObject(dialog, host::DWL_USER, static_cast<host::ObjectHandle>(lParam));
  }
  std::shared_ptr<Running> running = RunningOf(dialog);
  if (!running) return host::FALSE;
  const AlertShown& shown = *running->shown;
  switch (message) {
    case host::WM_INITDIALOG:
      LayOut(dialog, *running);
      return host::FALSE;  // the focus is on the default button already
    case host::WM_COMMAND: {
      int id = static_cast<int>(wParam & 0xFFFF);
      if (id >= kAlertFirstButtonId && id < kAlertFirstButtonId + running->buttonCount) {
        Press(dialog, *running, id - kAlertFirstButtonId);
      } else if (id == host::IDCANCEL) {
        Press(dialog, *running, shown.cancelButton);
      } else if (id == host::IDABORT) {
        Press(dialog, *running, shown.abortButton);
      } else if (id == host::IDHELP) {
        Press(dialog, *running, shown.helpButton);
      }
      return host::TRUE;
    }
    case host::WM_HELP:
      Press(dialog, *running, shown.helpButton);
      return host::TRUE;
    case host::WM_DESTROY:
      // A modal alert's entry stays here, as RunAlertDialog removes it once the dialog has ended.
      if (running->own) host::Objects().Remove<Running>(running->handle);
      return host::FALSE;
    default:
      return host::FALSE;
  }
}

// The alert as listeners of the window layer are told it:
// "[icon|title][line|line][button|button]".  Built by appending each piece
// to the one string (gcc 12 at -O3 reports a bogus overlap in the memcpy of
// a literal put in front of a temporary string).
std::string EventText(const AlertContent& content) {
  // Without a title the bar after the icon is left out too: icon '1', one line "Saved" and buttons
  // OK and Cancel give "[1][Saved][OK|Cancel]".
  std::string text = "[";
  text += content.icon;
  if (!content.title.empty()) {
    text += '|';
    text += content.title;
  }
  text += "][";
  for (size_t i = 0; i < content.lines.size(); ++i) {
    if (i) text += '|';
    text += content.lines[i];
  }
  text += "][";
  for (size_t i = 0; i < content.buttons.size(); ++i) {
    if (i) text += '|';
    text += content.buttons[i];
  }
  text += ']';
  return text;
}

}  // namespace

namespace {

// The "alertDialog" template's bytes (empty when it is not there).
std::span<const uint8_t> AlertTemplate() {
  host::HRSRC found = host::FindResource(host::kProgramModule, "alertDialog", host::RT_DIALOG);
  if (!found) return {};
  const uint8_t* bytes = host::LockResource(host::LoadResource(host::kProgramModule, found));
  host::DWORD size = host::SizeofResource(host::kProgramModule, found);
  if (!bytes) return {};
  return std::span<const uint8_t>(bytes, size);
}

// The owner: the active window when it is a top-level floating window,
// else the frame.
host::HWND AlertOwner() {
  host::HWND owner = FrameWindow();
  WindowRecord* floating = ActiveFloatingWindowRecord();
  if (floating && floating->window && !host::GetParent(floating->window)) owner = floating->window;
  return owner;
}

}  // namespace

host::HWND ShowAlertNoticeDialog(int defaultButton, const AlertShown& shown) {
  // Listeners are told before the template is looked up, so they hear of the alert even when no
  // dialog can be made.
  host::NotifyUi(host::UiEvent{host::UiEventKind::kAlertShown, 0, nullptr, EventText(shown.content)});
  const std::span<const uint8_t> bytes = AlertTemplate();
  if (bytes.empty()) return 0;
  auto running = std::make_shared<Running>();
  // The call returns while the notice is still open, so the dialog cannot rely on the caller's
  // object.
  running->own = std::make_shared<AlertShown>(shown);
  running->shown = running->own.get();
  running->defaultButton = defaultButton;
  // The entry must exist before creation, because WM_INITDIALOG arrives during it and looks the
  // handle up.
  running->handle = host::Objects().Add(running);
  host::HWND dialog = host::CreateDialogFromBytes(host::kProgramModule, bytes, AlertOwner(), AlertDialogProc,
                                                  static_cast<host::LPARAM>(running->handle));
  if (!dialog) {
    host::Objects().Remove<Running>(running->handle);
    return 0;
  }
  host::ShowWindow(dialog, host::SW_SHOW);
  return dialog;
}

// Blocks until the dialog ends, which is why the caller's `shown` can be used without a copy.
int RunAlertDialog(int defaultButton, AlertShown& shown) {
  std::string text = EventText(shown.content);
  host::NotifyUi(host::UiEvent{host::UiEventKind::kAlertShown, 0, nullptr, text});
  const std::span<const uint8_t> bytes = AlertTemplate();
  if (bytes.empty()) return defaultButton;
  const host::HWND owner = AlertOwner();

  auto running = std::make_shared<Running>();
  running->shown = &shown;
  running->defaultButton = defaultButton;
  host::ObjectHandle handle = host::Objects().Add(running);
  host::LRESULT result =
      host::DialogBoxFromBytes(host::kProgramModule, bytes, owner, AlertDialogProc, static_cast<host::LPARAM>(handle));
  host::Objects().Remove<Running>(handle);
  // Still readable after the removal, since the local pointer keeps the object.
  int count = running->buttonCount;
  // Control ids start at 101 and button numbers at 1, so id 102 gives 102 - 100 = 2. A failed
  // dialog's 0 or -1 gives a negative number and so the default button.
  int button = static_cast<int>(result) - (kAlertFirstButtonId - 1);
  if (button < 1 || button > count) return defaultButton;
  return button;
}

}  // namespace orvandel
