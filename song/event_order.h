// Event order: the time order every walk over an event list relies on, the
// search for the first event at a position, and the pairing of note-ons
// with their note-offs after recording and Standard MIDI File import.
//
// Order of one list: by position; at one position program changes first,
// then ascending status bytes; equal status bytes by data byte 1
// (controllers below 64 ascending, from 64 descending), Launches by track.
// `RestoreEventOrder` is a stable insertion sort in place: an event out of
// order sinks in front of its predecessors by block rotation, two equal
// events never swap.
//
// Event lists live inside song blocks (outside input): every walk here is
// bounded by the list's readable extent (song/event_cells.h).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/event_cells.h"
#include "song/song_layout.h"

namespace orvandel {

// The first cell at or after `first` whose word, compared as a signed
// value, is not below `position` (continuation cells, whose words are
// negative, are passed over).  A position of 0x7F000000 or more is taken as
// 0x7EFFFFFF, so the end marker ends the walk.  0 when the list's extent
// ends first.
Ptr32 FindEventAtOrAfter(Ptr32 first, int32_t position);

// Whether `cur` may stand behind `prev` (both first cells of one list):
// the ordering rule above, with the descending-data switch.
bool EventsInOrder(const CellSpan& span, Ptr32 prev, Ptr32 cur);

// Restores the order of the list starting at `first` and answers where
// the tracked event is now (the first event with its remembered word and
// data word), or 0 when none was given or it is gone.  Takes the song edit
// lock around the first move to the end; sets the moved flag when it moved
// anything.
Ptr32 RestoreEventOrder(Ptr32 first, Ptr32 tracked);
// RestoreEventOrder on item `item` of a list (no tracked event).  Both
// arguments are 32-bit numbers: pass the tracked event of the form above as
// a Ptr32 (`Ptr32{0}` for none), so the call cannot land here.
void RestoreEventOrder(SongListId list, int32_t item);
// RestoreEventOrder on a sequence's first event.
void RestoreSequenceEventOrder(int32_t sequence);

// Moves the event at `event` (with its continuation cells) in front of the
// event before it, in pieces of at most 360 bytes; the list's size does not
// change.  `first` is the list's first cell (the walk back stops there).
// Answers the event's new address, or 0 when nothing moved (no event
// before it, or an event outside the list's extent).  The caller holds the
// edit lock.
Ptr32 MoveEventBefore(Ptr32 first, Ptr32 event);

// The first later event that ends the note at `note`: the same key (data
// byte 1) as a note-off on its channel or a note-on of its status with
// velocity 0.  0 when none.
Ptr32 FindNoteOff(Ptr32 note);

// Gives every note-on of the sequence whose length is still pending
// (its next cell's word is 0x80000081 under the mask 0x800000FF) its
// length and release value from its note-off, or the length up to
// `endPosition` (at least 60 ticks) when it has none; then turns every
// note-off, every velocity-0 note-on and stray leading continuation cells
// into deleted events.  The caller compacts the list.  Answers the list's
// end-marker cell (0 when the sequence has none).
Ptr32 PairNoteOffs(int32_t sequence, int32_t endPosition);

// The descending-data switch (0 normally): while set, events of one
// position and status are ordered by falling data byte 1.
int16_t DescendingDataSwitch();
void SetDescendingDataSwitch(int16_t value);
// Set by RestoreEventOrder when it moved an event, cleared at its start.
bool EventOrderMoved();
void ClearEventOrderMoved();

}  // namespace orvandel
