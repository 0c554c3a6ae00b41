// Applying a value change to what the score window has selected: the undo
// step made before it, one change code over the selected events of every
// shown staff, the global texts and the signature sequence, and the copy a
// Ctrl drag moves instead of the originals.
//
// Every value edit of the score (a drag, the parameter box, a text face,
// note heads, accents) goes through `ApplyScoreChange`, with the undo step
// made just before by `PrepareScoreUndo`.  The drag flags of a handle drag
// (one end of a two-point object, the time fixed, the vertical movement
// halved) are module state that the change of code 1 reads.
//
// User-interface thread only.  The changes go through the song's value
// changes, which hold the song edit lock and clamp every field.
#pragma once

#include <cstdint>

#include "song/notice_codes.h"
#include "song/value_change_services.h"

namespace orvandel {

// ---- Drag flags (set by a handle drag only) ----
inline constexpr int kDragStartPoint = 0x01;   // the start point of a two-point object
inline constexpr int kDragEndPoint = 0x02;     // its end point
inline constexpr int kDragTimeFixed = 0x04;    // only graphic offsets change
inline constexpr int kDragHalfVertical = 0x08;  // vertical movement halved
int ScoreDragFlags();
void SetScoreDragFlags(int flags);

// The absolute-value bit of a change code, and the bit that lets code 64
// reach the signature sequence.
inline constexpr int kScoreChangeAbsolute = 0x100;
inline constexpr int kScoreChangeAlignSignatures = 0x200;
// The change codes the drag applies.
inline constexpr int kScoreChangeTime = 1;
inline constexpr int kScoreChangeLength = 6;
inline constexpr int kScoreChangeTranspose = 53;
inline constexpr int kScoreChangeHorizontal = 54;
inline constexpr int kScoreChangeVertical = 55;
inline constexpr int kScoreChangeAlignment = 64;

// Names the undo step (when a name is given), marks the launches of the
// shown folder whose sequences hold a selection and saves the undo image:
// the folder with its contents when the current score window shows a
// folder, else the shown sequence with its header; while the signature
// sequence holds a selection, the shown sequence with the signature and
// tempo lists, so that undoing gives the signature events back as well;
// while the global texts hold a selection, no image (they have none, and
// a step that gave back only the rest would be wrong: "Can't Undo").
// Without a score window showing a sequence the step is only named.
void PrepareScoreUndo(const char* name);

// The value changes' answers of a drag (song/value_change_services.h),
// held until cleared; without them each change takes the plain answers: of
// a slur or hairpin only its two points move.
void SetScoreChangeAnswers(const ScoreDragAnswers& answers);
void ClearScoreChangeAnswers();

// Applies one change code (bit 0x100 absolute) with a value (ticks for
// codes 1 and 6) to the selection; unless `signatureNotice` is 0, the
// signature notice (CN_SIGNATURE) is posted for the window when the
// signature sequence held a selection.  Answers the number of staff
// sequences that changed.
int ApplyScoreChange(int32_t delta, int code, NoticeCode signatureNotice);

// Repeat endings of the signature sequence: a position moved by `ticks`
// (the old position when the result leaves 1 .. the list's end limit) and
// a length changed by `ticks` with the bar rules (0 or less one 4/4 bar,
// beyond 128 bars 16 bars).
int32_t MovedRepeatEndingPosition(int32_t position, int32_t ticks);
int32_t ChangedRepeatEndingLength(int32_t length, int32_t ticks);

// Copies the selected events of a sequence back into it, merged by time:
// the originals stay unselected, the copies are selected.  Whether a copy
// was made.
bool DuplicateSelection(int32_t sequence);
// For each sequence the current score window shows: drops the marks of
// events the score does not show, then duplicates the selection.
void DuplicateShownSelections();

// Tests: the drag flags back to 0.
void ResetScoreChangesForTesting();

}  // namespace orvandel
