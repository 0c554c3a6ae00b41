// Clicks on the score's signature and bar regions, by tool, and the
// deletion of a signature event.
//
// The region's staff line is the current staff when a click routine runs
// (the walk that registered it selected it); the data is the event of the
// region (a cell of the staff's signature sequence, or the staff's own
// clef-change event; none for a staff's own clef).  The routines answer 1
// when they took the click.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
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

// ENTRY POINT.  What a click on a signature region does with the tools the
// signature routines do not handle themselves (the rubber band and zoom,
// text objects, the palette insert, the position-line drag and the parent
// folder), the selection of a score event, the score's clear command and
// the drags of a stave or a clef change: they come with the score's
// editing.  Until then the fallback takes nothing (answers 0), selecting
// marks the event's cell alone as selected and clearing deletes the
// selected signature event; the drags do nothing.
int SignatureClickFallback(int tool, DataPtr data);
void SelectScoreEvent(Ptr32 event);
void ScoreClearSignature(Ptr32 event);

// The tool of the click and the time it was held (tests set both).
struct SignatureClickInput {
  int tool = 0;
  bool modifier = false;
  bool doubleClick = false;
};
// The input the routines read: from the window's tool and the mouse unless
// a test fixed it.
SignatureClickInput CurrentSignatureClickInput();
void SetSignatureClickInputForTesting(const SignatureClickInput* input);

}  // namespace orvandel
