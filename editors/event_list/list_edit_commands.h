// The event list's Edit menu and inserting: undo, cut, copy, paste (which
// also serves the matrix, hyper, arrange and score windows) and clear of
// the window's list; inserting the default events with the pencil and the
// kind filter buttons; the catch and link switches; opening the tempo list.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The clipboard kind of the current window: 2 the tempo list, 6 the
// object list, 7 the cycle list, else 1.
int ListClipboardKind();

// The Edit menu of the list windows.
void UndoAndResetCreate();
void CopyListSelection();
void CutListSelection();
void PasteIntoList();
void ClearListSelection();

// After a paste into a time-axis window while the song is not playing:
// the song position moves on by the span of the sequence's selection (its
// first position to the end of its last event), 256 more with snap flag
// 0x800, snapped with `snapFlags`.
void LocateAfterPaste(int32_t sequence, int snapFlags);

// The event position of a song position in a sequence, at least bar 1.
int32_t EventPositionInSequence(int32_t songPosition, int32_t sequence);

// Inserts the default event of the create kind at `position` into the
// window's sequence (selected, scrolled to): nothing for a folder; in the
// tempo list a tempo event at the song position.  Answers the new event.
Ptr32 InsertDefaultEvent(int32_t position);
// The pencil on a row: "Duplicate" saved; the selection copied and pasted
// through an image of its own (the clipboard stays), or without a
// selection the default note inserted at bar 1.
void DuplicateOrCreateNote();

// A kind filter button's click: `bits` is the button's filter bits, the
// filter word before the click in `filterBefore`.  With modifier bit 0x20
// or the pencil the click inserts the button's kind (the filter is put
// back), else re-filters (hidden events deselected).
void KindFilterClick(EditorWindowPtr window, int16_t bits, int16_t filterBefore, int modifiers);

// The link button on the catch-and-link byte as it was: a link (either
// bit) goes off, no link becomes link bit 0x04 alone.
uint8_t LinkBitsAfterClick(uint8_t before);

// "Tempo List Editor...": with flag 0x100 answers whether a song is open
// (1 or 0); otherwise opens the tempo list or brings it to the front
// (answers 1 when there is one).
inline constexpr int kEventFloatQuery = 0x100;
int OpenEventFloatCmd(int flags);
// The opening calls so far (tests).
int OpenEventFloatRequests();
void ResetOpenEventFloatRequests();

}  // namespace orvandel
