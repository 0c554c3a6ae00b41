// Clicks on the score's signature and bar regions, by tool, and the
// deletion of a signature event.
//
// The routines take the window's current tool, the modifiers and the
// click count of the press.  The data is the event of the region (a cell
// of the signature sequence, or a clef-change event of the staff's own
// sequence; none for a staff's own clef); the region's staff line becomes
// the current staff first.  Selecting is the score's click selection
// (alone, or toggled with Shift); clearing is the score's Clear command
// with its undo step.  The routines answer 1 when they took the click.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "song/event_cells.h"

namespace orvandel {

inline constexpr uint8_t kToolSignatureSelect = 26;

// Deletes a signature event of item `item` of the signature list with its
// continuation cells and renormalises the list (posting CN_SIGNATURE when
// `notify`).  An event at bar 1 or before stays: the first time signature
// is refused with "[1][Can't delete first|time signature][Cancel]", the
// first key signature becomes C major.  Answers 1 when the list changed.
int DeleteSignatureEvent(int32_t item, Ptr32 event, bool notify);

// The signature item the current staff's sequence reads.
int32_t CurrentSignatureItem();

int ClickTimeSignature(SpecItem* item, int x, int y, DataPtr data);
int ClickKeySignature(SpecItem* item, int x, int y, DataPtr data);
int ClickClef(SpecItem* item, int x, int y, DataPtr data);
int ClickBarLine(SpecItem* item, int x, int y, DataPtr data);

// What a click on a signature region does with the tools the routine
// does not handle itself: the eraser (3) and the magnifiers (29..32) start
// a rubber band (zooming with the magnifier); the text tool (8) starts a
// text object unless Alt is held; the solo tool (12) first deselects
// everything unless Shift is held; the pencil (14) inserts the palette's
// object.  Then a click within 3 pixels of the window's shown song position
// line drags the line (the page view's only inside the line's height),
// following the song while it plays or records; else a single click starts
// a rubber band and a double click shows the parent folder.  Answers 1
// when the window took the click (0 without a score window).
int SignatureClickFallback(EditorWindowPtr window);
inline constexpr int kPositionLineReach = 3;  // pixels either side of the line

// What the signature clicks lead to that other parts own; tests watch the
// choices.
struct SignatureClickServices {
  void (*rubberBand)(EditorWindowPtr window);
  void (*startText)();
  void (*insertPaletteObject)();
  void (*dragPagePositionLine)(EditorWindowPtr window, bool follow);
  void (*dragLinearPositionLine)(bool follow);
  int (*goUpToFolder)(EditorWindowPtr window);
  // The stave drag from the clicked item, and the drag of the selection
  // from a clicked clef change.
  int (*dragStave)(int kind);
  int (*dragObject)(Ptr32 event);
  bool (*clickHeld)();
  bool (*songRunning)();
};
SignatureClickServices& SignatureClicks();
void ResetSignatureClicksForTesting();

}  // namespace orvandel
