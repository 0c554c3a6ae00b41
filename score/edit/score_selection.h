// What the score window selects and how it tells the other windows: the
// note nearest to a point, a click selecting one object (alone or added),
// a dragged rectangle selecting (or zooming), the selection notices batched
// so that one operation never floods the change queue, the launch marks of
// the folders above a sequence with a selection, and the deletion of the
// selected events with their attached symbols.
//
// Selection marks live in the song: bit 15 of an event's data word, and
// for a note's attribute cell (a continuation cell behind its length cell)
// bit 30 of the cell's word.  Event lists are outside input: every walk is
// bounded by the list's span (song/event_cells.h).
//
// User-interface thread only.  Marks written while the engine may read the
// data words (the band pass) are written under the song edit lock.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "platform/editor_window_record.h"
#include "song/event_cells.h"
#include "song/notice_codes.h"
#include "song/song_layout.h"

namespace orvandel {

// The mark of a note's attribute cell (bit 6 of its byte 3).
inline constexpr uint32_t kAttributeSelectedBit = 0x40000000u;
// Staff numbers of the two lists that are no staff.
inline constexpr int kStaffSignatures = -1;
inline constexpr int kStaffGlobalTexts = -2;

// ---- Marks ----
// Whether a cell is an attribute cell: a continuation cell behind a note's
// length cell, inside the span.
bool IsAttributeCell(const CellSpan& span, Ptr32 cell);
// The note an attribute cell belongs to (0 when the cell is none).
Ptr32 NoteOfAttributeCell(const CellSpan& span, Ptr32 cell);
bool IsAttributeSelected(Ptr32 cell);
void SetAttributeSelected(Ptr32 cell, bool selected);
// Whether the object of a click is selected: an event by its bit 15, an
// attribute cell by its own mark or by its note's.
bool IsScoreObjectSelected(const CellSpan& span, Ptr32 object);

// ---- Notice batching ----
// Begins an operation: its notices count from here.
void ResetSelectionNotices();
// Posts a selection notice of the operation: the first four go out as they
// are; the fifth, or any while the change queue is nearly full, drops the
// operation's notices and posts one for the whole window (value -4); after
// that the operation posts nothing.  The drop happens only while the fill
// buffer is still the one the operation began in (no periodic pass and no
// drain ran since): otherwise the window-wide notice is posted alone.
void PostSelectionNotice(NoticeCode code, int32_t sequence, uint32_t first, uint32_t second);
struct SelectionNoticeState {
  uint16_t fillIndex = 0;
  uint32_t queueEpoch = 0;
  int count = 0;
  bool overflow = false;
};
const SelectionNoticeState& SelectionNotices();

// ---- Nearest note ----
// The note event nearest to a window point, or 0; when found its staff
// becomes the current staff.  Mode 1: only a point on a head; modes 2 and
// 3: the nearest within reach; other modes find nothing.
Ptr32 FindNearestNote(EditorWindowPtr window, int x, int y, int mode);
// Offers one note head (its centre in window pixels and its width) to the
// running search, with the staff space of the staff being drawn.
void OfferNoteToNearest(int x, int y, Ptr32 note, int headWidth);
// Starts a search by hand (tests and callers with their own walk), and the
// best found: its note and staff line index.
void BeginNearestNote(int x, int y, int mode);
struct NearestNote {
  Ptr32 note = 0;
  int staff = -1;
  int score = 0;
};
NearestNote NearestNoteFound();

// ---- Rubber band ----
// Tests an object's box (edges inclusive) against the band of the running
// band pass and, when it meets it, toggles the object's mark; without an
// event it only notes that something of the staff was inside.
bool RubberBandTest(Ptr32 object, int x, int y, int w, int h);
void BeginRubberBandNotices();
void NoteStaffSequence(int32_t sequence);
void FlushStaffSelectionNotices();
void FinishRubberBandNotices();
// Runs the band pass over a window with a rectangle in window pixels
// (ordered); answers the number of objects toggled.
int SelectInBand(EditorWindowPtr window, const host::RECT& band);
// The pointer's and the magnifier's band: tracks the rectangle, then
// selects (toggling with Shift) or zooms (Alt alone, or the magnifier).
void RubberBandSelect(EditorWindowPtr window);
// The rectangle of the last band (window pixels).
const host::RECT& LastRubberBand();
// While a band is dragged over a score window: that window (0 otherwise).
EditorWindowPtr RubberBandTrackedIn();
// Inverts the band being dragged again (the window's drawing calls it after
// it painted over the band); nothing when no band is dragged.
void RedrawRubberBand();

// ---- Click selection ----
// Selects the object of a click on a staff (-1 the signature sequence, -2
// the global texts): exclusively, or toggling.  A click inside a multiple
// selection keeps it (0).  1 done, -1 when the staff has no sequence.
int SelectScoreObjectEx(int staff, Ptr32 event, bool follow, bool exclusive);
// Exclusive unless Shift is held.
int SelectScoreObject(int staff, Ptr32 event, bool follow);
// Deselects every shown staff's events, the signature sequence and the
// global texts; with folders also the shown folder tree's launch marks.
void DeselectAllInScore(EditorWindowPtr window, bool folders);

// ---- Lists ----
// Deletes the selected events of a list item and the selected attribute
// cells of its unselected notes, then compacts it; whether anything went.
bool DeleteSelectedScoreEvents(SongListId list, int32_t item, bool notify);
// Clears the mark of every event the score does not show (anything but
// meta events, notes and sustain pedals); whether any changed.
bool DeselectNonScoreEvents(int32_t sequence);
// Mode 0 selects the score events of every sequence the current score
// window shows, mode 1 deselects them; the launch marks of a shown folder
// tree are set or cleared alike, the window's selection notice posted and
// the score refreshed (RefreshScoreAfterEdit).  Answers the number changed.
int ScoreSelectAll(int mode);
// The number of selected events of the shown sequences and the earliest
// and latest of their absolute (song) positions.
int ShownSelectionRange(int32_t* start, int32_t* end);
// The sequences the window shows, each once, in staff order.
int ShownSequences(EditorWindowPtr window, int32_t* out, int capacity);

// ---- Folder marks ----
bool IsSeqLaunchSelected(int32_t sequence);
void PropagateSelectionUp(int32_t sequence, int32_t top, bool exclusive, int announce);
void PropagateStaffSelection(EditorWindowPtr window, int32_t sequence, bool exclusive);
// Sets or clears every launch mark of a folder and its sub-folders, except
// `except` (set, its sub-tree left alone); answers the number changed.
int SetFolderLaunchSelection(int32_t folder, bool select, Ptr32 except);
void SetAllFolderLaunches(int32_t folder, bool select);
void MarkShownFolderLaunches(EditorWindowPtr window);

// Tests: every state above back to the start.
void ResetScoreSelectionForTesting();

}  // namespace orvandel
