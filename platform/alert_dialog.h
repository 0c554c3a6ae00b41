// The alert dialog: the "alertDialog" template laid out for one alert.
// User-interface thread only: engine threads never show alerts.
#pragma once

#include "host/types.h"
#include "platform/alerts.h"

namespace orvandel {

inline constexpr int kAlertFirstLineId = 11;
inline constexpr int kAlertIconId = 31;
inline constexpr int kAlertFirstButtonId = 101;

// Runs the modal dialog for the alert (its content and label indexes are
// filled; its layout is made when the dialog starts) and answers the number
// of the button pressed; the default button when the dialog cannot be made.
int RunAlertDialog(int defaultButton, AlertShown& shown);

// Shows the alert as a modeless dialog with a copy of `shown` and returns
// at once: the window (0 when it cannot be made), which any of its buttons
// (or Escape, the abort command and F1 for the labels they press) closes.
host::HWND ShowAlertNoticeDialog(int defaultButton, const AlertShown& shown);

}  // namespace orvandel
