// The alert dialog: the "alertDialog" template laid out for one alert.
// User-interface thread only: engine threads never show alerts.
#pragma once

#include "platform/alerts.h"

namespace orvandel {

inline constexpr int kAlertFirstLineId = 11;
inline constexpr int kAlertIconId = 31;
inline constexpr int kAlertFirstButtonId = 101;

// Runs the modal dialog for the alert (its content and label indexes are
// filled; its layout is made when the dialog starts) and answers the number
// of the button pressed; the default button when the dialog cannot be made.
int RunAlertDialog(int defaultButton, AlertShown& shown);

}  // namespace orvandel
