// The matrix window's mouse: a press on a note (by tool), a press on the
// free content (scrub, pencil, rubber band), the velocity drag, glue, the
// keyboard column's drag and the pitch preview.  Every edit names its undo
// step and saves the sequence's undo image (type 4) first.  Notes are held
// by their offset in the sequence's list across `uperiodic` and the
// tracking loops, never by address.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/rubber_band.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The snap mode of the pencil's insert position.
inline constexpr int kPencilSnap = 515;
// Hold time (UI ticks of 5 ms ... as IsClickHeld) and the scrub distance.
inline constexpr int kScrubDistance = 2;

// A press on a note (its first cell) whose box is the walk's item box at
// x, y; dispatched by the current tool.  Answers 1.
int MatrixNoteClick(Ptr32 note, int x, int y);
// A press on the free content at x, y (window coordinates).  Answers 1.
int MatrixEmptyClick(int x, int y);

// The default note of the event list's default events table (its note
// with the note's length cell) as a copy in the table's template buffer,
// which the next template call rewrites.
Ptr32 PencilNoteTemplate();
// The pencil's insert: the undo step "Create Event" with the sequence's
// image, the default note at `position` with `pitch` (the table keeps its
// own pitch), selected and heard until the release.  Answers the new note,
// 0 when it could not be inserted (the song layer showed its memory alert).
Ptr32 InsertPencilNote(int32_t sequence, int pitch, int32_t position);
// The eraser on a note: the undo step "Delete", the sequence's image, the
// selected notes (the pressed one among them) deleted.
bool EraseSelectedNotes(int32_t sequence);

// Glue: "Glue Notes"; every selected note-on with a length cell takes the
// end of the last selected note-on of its pitch after it, those later ones
// are deleted and the list compacted.  Answers how many notes were glued
// away.
int GlueNotes(int32_t sequence);

// One move of the velocity drag by d pixels (up positive): every selected
// note's velocity changes by d; `absolute` sets the pressed note's
// velocity + d, held to 1..127, on every selected note.  Answers the
// pressed note's velocity afterwards (-1 when the note is gone).
int VelocityMove(int32_t sequence, uint32_t pressedOffset, int d, bool absolute);
// The velocity tool on a note: the info line prepared, "Velocity Change",
// then moves while the button is held, the info line showing the pressed
// note's value after each; closed at the release.
void VelocityDrag(Ptr32 note);
// The info line's text of a velocity: "Velocity 87".
std::string VelocityInfoText(int velocity);

// The length drag of a note held by offset: while the button is held the
// note's length follows the mouse (snapped with the pencil's snap, at least
// the least note length).  `creation` names no undo step (the caller did).
void DragNoteLength(int32_t sequence, uint32_t noteOffset, bool creation);

// Ends the note a press of the window sounds (the window closes).
void EndMatrixPreview(EditorWindowPtr window);

// Sounds a pitch: a note-on of status 0x90, velocity 80, without a length
// cell, through the event preview; the sounding key ends at the next one.
void PlayPitch(int pitch);
// Tests: every pitch PlayPitch sounds is handed to the observer as well.
using PitchObserver = void (*)(int pitch);
void SetPitchObserver(PitchObserver observer);
// The keyboard column's press: clears the selection (modifiers allowing),
// then while the button is held plays each new pitch under the mouse and
// selects every note-on of it; CN_SELECTION when any was newly selected.
// Above or below the content the rows scroll in (vertically only).
// The pointing hand shows while the keys are played, the cursor before
// comes back at the end.  The preview ends at the release or when the
// capture is lost.
void KeyboardDrag(EditorWindowPtr window, int top);
// Selects every note-on of a pitch; answers how many were newly selected
// and the first two of them.
struct PitchSelection {
  int added = 0;
  Ptr32 first = 0, second = 0;
};
PitchSelection SelectPitchNotes(int32_t sequence, int pitch);

// What the rubber band flipped (tests): the notes held by their offsets
// in the sequence's list (-1 none) across the band's `uperiodic` passes.
struct MatrixBandSelection {
  int32_t sequence = -1;
  int changed = 0;      // notes flipped since the band began (99: one was deselected)
  int passChanged = 0;  // notes flipped by the last pass
  int64_t first = -1, second = -1;
};
MatrixBandSelection& MatrixBand();
// One pass of the band (the per-pass routine of the band's tracking):
// every note whose bar lies in the band now but not before, or the other
// way round, has its selected bit inverted and is heard; the content is
// drawn again under the band.
void MatrixBandPass(RubberBandState& band);

// What the presses asked for that other parts do (tests): the event list
// opened, the scrub tool, the rubber band, the scissors.
struct MatrixToolRequests {
  int openList = 0;
  int scrub = 0;
  int rubberBand = 0;
  int divide = 0;
  int length = 0;
  int drag = 0;
};
MatrixToolRequests& MatrixRequests();

}  // namespace orvandel
