// The go-to-page dialog of a score window: "Go to Page" with the page
// number it keeps between openings (1 at start, 1 to 32000), OK and
// Cancel.  OK moves the song position to the start of that page of the
// window's page view (GoToPageOK); Cancel changes nothing.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr char kGoToPageTitle[] = "Go to Page";
inline constexpr int kGoToPageMost = 32000;

// Opens the dialog for a score window (brought to the front when it is
// open already); false for anything else.
bool OpenGoToPageDialog(EditorWindowPtr window);
// What OK does: the page number typed becomes the dialog's page number
// (text that is no number gives 0, which goes nowhere; more than 32000 is
// 32000),
// the song position moves to that page's start when the window still is a
// score window in page view, and the dialog closes.  Answers GoToPageOK's
// result (0 when the window went or is not in page view).
int GoToPageDialogOK();
void CloseGoToPageDialog();
// The score window the dialog was opened for (0 when it is closed).
EditorWindowPtr GoToPageDialogWindow();
// The text of the dialog's page field (what the form edits; at most five
// characters and the zero).
inline constexpr int kGoToPageDigits = 5;
char* GoToPageText();

}  // namespace orvandel
