// Alerts: every message box of the program.
//
// An alert text is three parts in square brackets: the icon ("0" none, "1"
// exclamation, "2" question, "3" or anything else stop; optionally '|' and a
// window title), the lines (separated by '|') and the buttons (separated by
// '|'; an empty label splits a left and a right group; at most 10).  "^P"
// stands for the product title, "^0" to "^3" for the alert parameters, '^'
// with any other character for nothing.  The whole text may be a TextID.
//
// `Alert` shows the text as a modal dialog made from the "alertDialog"
// template and answers the number of the button pressed (1-10).  Escape,
// the abort command and F1 press the buttons labelled "Cancel", "Abort" and
// "Help" of the current language.  An alert requested while one is open
// answers its default button at once.
//
// Texts that come from outside (file and song names, through string
// parameters and the string placeholders of FormatAlert) are shown as they
// are: their '[', ']', '|' and '^' never change the alert's lines or
// buttons.  User-interface thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/alert_layout.h"
#include "platform/text.h"

namespace orvandel {

// Shows an alert and answers the 1-based number of the button pressed.
int Alert(int defaultButton, const char* alertText);
int Alert(int defaultButton, const Text& alertText);

// One alert parameter: none, a string (copied) or a TextID.
struct AlertParam {
  AlertParam() = default;
  AlertParam(const char* s) : isText(s != nullptr), text(s ? s : "") {}  // NOLINT: implicit by design
  AlertParam(const std::string& s) : isText(true), text(s) {}            // NOLINT
  static AlertParam Id(TextID value) {
    AlertParam p;
    p.id = value;
    return p;
  }
  bool isText = false;
  std::string text;
  TextID id = 0;
};
void SetAlertParams(AlertParam p0, AlertParam p1, AlertParam p2, AlertParam p3);

// One argument of FormatAlert: a 32-bit number or a string.
struct AlertArg {
  AlertArg(int32_t v) : value(v) {}                                   // NOLINT: implicit by design
  AlertArg(uint32_t v) : value(static_cast<int32_t>(v)) {}            // NOLINT
  AlertArg(const char* s) : text(s) {}                                // NOLINT
  int32_t value = 0;
  const char* text = nullptr;
};

// Fills the placeholders of `format` from the arguments and shows it:
// '%' (optionally one digit n: padded with blanks to n - 1 characters) a
// signed decimal number; '$' (optionally one digit n, 8 without) '$' and
// the n lowest hexadecimal digits; '&' a string; '@' a string with '[' and
// ']' shown as '(' and ')'; '~' a string with every byte inverted.
int FormatAlertList(int defaultButton, const char* format, std::initializer_list<AlertArg> args);
int FormatAlertList(int defaultButton, const Text& format, std::initializer_list<AlertArg> args);
template <class F, class... Args>
int FormatAlert(int defaultButton, const F& format, Args... args) {
  return FormatAlertList(defaultButton, format, {AlertArg(args)...});
}

// An alert's text after the placeholders: each byte with a mark telling
// whether it came from outside (shown as it is, never part of the syntax).
struct AlertSource {
  std::string text;
  std::vector<bool> literal;  // same length as text
};
AlertSource FormatAlertSource(const char* format, std::initializer_list<AlertArg> args);

// What an alert shows, read from its text.
struct AlertContent {
  bool valid = false;  // false: the text was malformed
  char icon = '3';
  std::string title;
  std::vector<std::string> lines;    // before wrapping
  std::vector<std::string> buttons;  // "" splits the groups
};
// Reads an alert (parameters and ^P substituted).  A text that does not
// begin with '[' or lacks one of its three parts is not valid.
AlertContent ReadAlert(const AlertSource& source);
// The same for a text written by the program.
AlertContent ReadAlertText(const std::string& text);
// The content shown for a malformed text.
AlertContent ErrorAlertContent();

// Alert state.
bool AlertOpen();
// Set while an alert or a file dialog is on screen: the idle hook and the
// periodic service do nothing then.
bool ModalDialogOpen();
class ModalDialogScope {
 public:
  ModalDialogScope();
  ~ModalDialogScope();
  ModalDialogScope(const ModalDialogScope&) = delete;
  ModalDialogScope& operator=(const ModalDialogScope&) = delete;
};

// The last alert laid out: content, layout and the buttons Escape, the
// abort command and F1 press (0-based index into layout.buttons, -1 when
// absent).  For the dialog and for tests.
struct AlertShown {
  AlertContent content;
  AlertLayout layout;
  int cancelButton = -1, abortButton = -1, helpButton = -1;
};
const AlertShown& LastAlertShown();

// Tests: receives every alert text (after FormatAlert's placeholders, before
// its parameters) instead of the dialog, and answers the button.  Null
// restores the dialog.
using AlertObserver = int (*)(int defaultButton, const std::string& text);
AlertObserver SetAlertObserver(AlertObserver observer);

}  // namespace orvandel
