// Alerts: every message box of the program.
//
// For now this holds only the entry points that memory, file and start-up
// code call; the alert dialog itself (layout, buttons, parameters, TextIDs)
// is built with the text tables.  Until then `Alert` answers the default
// button and hands the text to an observer that tests install.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace orvandel {

// Shows an alert text ("[icon][lines][buttons]") and answers the 1-based
// number of the button pressed.
int Alert(int defaultButton, const char* alertText);

// One argument of FormatAlert: a 32-bit number or a string.
struct AlertArg {
  AlertArg(int32_t v) : value(v) {}                                   // NOLINT: implicit by design
  AlertArg(uint32_t v) : value(static_cast<int32_t>(v)) {}            // NOLINT
  AlertArg(const char* s) : text(s) {}                                // NOLINT
  int32_t value = 0;
  const char* text = nullptr;
};

// Fills the placeholders of `format` from the arguments and shows it.
int FormatAlertList(int defaultButton, const char* format, std::initializer_list<AlertArg> args);
template <class... Args>
int FormatAlert(int defaultButton, const char* format, Args... args) {
  return FormatAlertList(defaultButton, format, {AlertArg(args)...});
}

// Tests: receives every alert text as it would be shown, answers the button.
// Null restores the default (no observer, default button answered).
using AlertObserver = int (*)(int defaultButton, const std::string& text);
AlertObserver SetAlertObserver(AlertObserver observer);

}  // namespace orvandel
