// Printing a score window's pages: the program's page renderer lays the
// front score window out in page view for the printer at prepare and draws
// one page per call at the device origin.  The print job drives it by the
// page number (forms/print_job.h): -1 prepare, n >= 1 page n, -2 restore;
// the renderer answers 0 when no page follows.  The page view stays on for
// the whole job, so every page comes from the layout made at prepare; the
// view saved at prepare comes back when no page follows and when the job
// sends the restore (at its end whenever the renderer did not end it: an
// abort, a failure, the end of a page range).  While a page is drawn the
// printing counter is raised: the zoom is not taken from the window,
// hidden time signatures and dashed bar lines are left out, curves are
// fine, staves one colour and the window's timer leaves it alone.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/print_job.h"
#include "host/gdi/gdi_types.h"
#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr char kNoPrintableContent[] = "[1][no printable content][Cancel]";
inline constexpr int16_t kPrintRestore = -2;
inline constexpr int16_t kPrintPrepare = -1;

// The renderer installed at start-up: the front document window's pages.
void PrintScorePage(host::HDC dc, PageRequest& request);
// The same for a given window (0: refused with the alert).
void PrintScoreWindowPage(EditorWindowPtr window, host::HDC dc, PageRequest& request);

// Remembers the window and its view flags; the restore puts them back
// (marking the window for relayout and clearing its laid-out extent) when
// they differ, and forgets the window.
void SaveViewForPrint(EditorWindowPtr window);
void RestoreViewAfterPrint();
EditorWindowPtr WindowSavedForPrint();

// The printing counter: score routines behave for paper while it is above
// 0 (ScoreScale().printing follows it).
void RaiseScorePrinting();
void LowerScorePrinting();
int ScorePrintingCount();

void ResetScorePrintingForTesting();

}  // namespace orvandel
