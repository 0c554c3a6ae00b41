// Event selection: bit 15 of an event's data word.
//
// Every selection operation remembers the first two events whose bit it
// changed (`FirstChanged`, `SecondChanged`; both 0 when three or more
// changed) so that the selection notice can name them.  Selection bits are
// changed in place without the edit lock: the engine ignores them.
#pragma once

#include <cstdint>

#include "platform/input_state.h"
#include "song/song_block.h"

namespace orvandel {

// The selection memory of the last selection operation.
Ptr32 FirstChanged();
Ptr32 SecondChanged();
void ResetSelectionMemory();

// Clear / set bit 15 of every event of a list.  Answer how many events
// changed, counting at most 6 (the rest are changed without counting).
int DeselectAll(Ptr32 list);
int SelectAll(Ptr32 list);
// Invert bit 15 of every event / of one event.  ToggleAll answers the
// count like SelectAll.
int ToggleAll(Ptr32 list);
void ToggleSelected(Ptr32 event);

// Modifier bits of a click: kModShift, kModCtrl (platform/input_state.h).

// The selection for a click on an event of a list: Shift without Ctrl
// inverts the event's bit; otherwise, when the event is not selected or
// `force` is set, every event is deselected and the event selected; a click
// on a selected event without force changes nothing.  Answers the number
// of events whose bit changed (at most 6 counted).
int ClickSelect(Ptr32 list, Ptr32 event, int modifiers, bool force);
// ClickSelect on the current window's sequence, then PostSelectionNotice.
int ClickSelectInWindow(Ptr32 event, int modifiers);
// The same with the current modifier keys.
int ClickSelectMode(Ptr32 event);
// On the list the current window shows (its sequence's, the tempo, cycle
// or object list).  With modifiers exactly Ctrl, an event and `extend`:
// selects every event between the first selected event and the clicked
// one (both included), others unchanged; else ClickSelect.  Then CN_SELECTION with the window,
// its sequence and the first two changed events.
int ClickSelectExtend(Ptr32 event, int modifiers, bool extend);

// Selects the events of a sequence with position in [from, to) and the
// Launch-kind events whose extent overlaps it (track 0: any track, else
// only Launches on that 1-based track).  Without mode 4 the matching events
// become selected and all others deselected; with mode 4 the matching ones
// are inverted and the others kept.  Answers the number of matching events
// selected afterwards; with notify, PostSelectionNotice.
int32_t SelectRange(int32_t sequence, int32_t from, int32_t to, int32_t track, int mode, bool notify);
// Deselects every event whose word lies in [from, to) (to at most
// 0x7F000000); answers the count.
int32_t DeselectRange(Ptr32 list, uint32_t from, uint32_t to);
// Mode 0: selects the channel messages (0x80-0xEF) of channel `value` and
// deselects everything else; mode 1: selects the notes of pitch `value`
// and deselects the rest; other modes deselect all.  Answers the count of
// events selected.
int32_t SelectByChannel(int32_t sequence, int mode, int value);
// On one track of a folder: direction 1 selects the Launch after the
// selected one (the first of the track when none is), direction 0 the one
// before it (the last when none is).  Posts CN_SELECTION when something
// changed.  Answers whether a Launch was found.
bool SelectNeighbourLaunch(int16_t trackWord, int32_t folder, int direction);
// The Launch that plays a sequence in its parent: with mode bit 0 it is
// click-selected with force (nothing happens when it is selected already,
// unless bit 1); without bit 0, when it is selected, every event of the
// parent is deselected.  Then CN_EVENT_SELECTION with the first two changed
// events, and one `uperiodic` pass runs at once.
void SelectSeqLaunch(int32_t sequence, int mode);

// The menu commands on the current window's sequence.
void SelectAllCommand();
void DeselectAllCommand();
void ToggleSelectionCommand();
// DeselectAll / SelectAll on a sequence number; with notify CN_SELECTION to
// the current window.
int DeselectSeq(int32_t sequence, bool notify);
int SelectAllOfSeq(int32_t sequence);

// count 0: nothing; 1 or 2: CN_SELECTION with FirstChanged, SecondChanged;
// 3 or more: CN_SELECTION without events and, when the window's sequence
// has a selected event, again with that event.
void PostSelectionNotice(int count);

}  // namespace orvandel
