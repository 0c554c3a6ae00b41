// Dragging objects of the score with the mouse: the dragged object and
// every other selected object of the shown staves follow as an inverted
// outline, the info line tells the transposition and the time shift, a
// dragged chord can be heard at its new pitch, and on release the whole
// selection changes with one undo step ("Drag", or "Copy and Drag" with
// Ctrl, which moves copies and leaves the originals).  The handle drag of
// one end of a two-point object and the drag of the global texts are here
// too.
//
// The routines take the clicked object's event (a note, a score symbol, a
// text, a two-point object, a signature event); its staff is the current
// staff.  User-interface thread only; each drag polls the mouse until the
// release and calls the periodic pass on every step.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "score/edit/score_points.h"

namespace orvandel {

// ---- The deltas of one pass ----
struct DragDeltas {
  int32_t time = 0;   // positions
  int transpose = 0;  // semitones, -127..127
  int horizontal = 0;  // sixteenths of a staff space
  int vertical = 0;
  bool operator==(const DragDeltas&) const = default;
  bool Any() const { return time || transpose || horizontal || vertical; }
};
// The deltas between the start and the current location (all 0 when the
// current one is not valid); chords keep no horizontal shift; drag flag
// 0x08 halves the vertical shift.
DragDeltas DragDeltasBetween(const ScorePoint& start, const ScorePoint& now, bool valid, bool chord, int dragFlags);
// The one-direction limit: horizontal (time and horizontal shift) when
// the vertical shift in half staff spaces is smaller than the time shift
// in sixteenth notes, else vertical (transposition and vertical shift).
DragDeltas LimitToOneDirection(const DragDeltas& d);

// ---- The drag's constraint flags ----
// Set by the click routines around a drag (a special text dragged by its
// top edge 0x150 or bottom edge 0x180); they give the direction flag of
// the value changes.
uint32_t ScoreDragConstraints();
void SetScoreDragConstraints(uint32_t flags);

// ---- Drags ----
// The drag of a clicked object with the sequence's display quantization
// (bar starts for signature events) and chromatic pitches.  1 when
// something changed.
int DragScoreObject(host::Addr32 event);
// The drag of the object last hit (its graphic offsets moved alone where
// the kind has them).
int DragHitObject(host::Addr32 event);
// The drag with the grid (0: the display quantization) and the pitch mode
// (score_points.h flags) given.
int DragScoreObjects(host::Addr32 event, int32_t grid, int pitchMode);
// The drag of one end of a two-point object (or an edge) with the drag
// flags (score_changes.h) and the handle's vector in pixels.
int DragObjectHandle(host::Addr32 event, int flags, int vectorX, int vectorY);
// The drag of the global texts: vertical, horizontal too with Alt or the
// palette tool.
int DragGlobalTexts(host::Addr32 event);

// The handle vector of the last handle drag in sixteenths of a staff
// space, its squared length and its approximate length (at least 1).
struct HandleVector {
  int x = 0, y = 0;
  int64_t squared = 0;
  int length = 1;
};
const HandleVector& LastHandleVector();
HandleVector MakeHandleVector(int pixelsX, int pixelsY, int spacePixels, int flags);

// Whether a drag runs (the window's drawing reads it).
bool ScoreDragging();

// What the last drag did (tests): its deltas of the last pass, whether
// Ctrl was held then, the passes run and the valid ones.
struct ScoreDragRecord {
  DragDeltas last;
  bool copy = false;
  int passes = 0;
  int validPasses = 0;
  bool started = false;
};
const ScoreDragRecord& LastScoreDrag();
void ResetScoreDragForTesting();

}  // namespace orvandel
