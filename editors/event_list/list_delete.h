// Deleting the selection of a window (the Clear command, the eraser, the
// Delete key), the undo image each list kind saves, clearing the song's
// objects, and moving the selected events of one sequence into another.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// The environment objects' list window.
inline constexpr uint16_t kObjectListWindowType = 151;

// Flags of ListDeleteCommand.
inline constexpr int kListDeleteTempo = 0x01;      // delete the tempo list's selection
inline constexpr int kListDeleteStepSaved = 0x100;  // the caller named and saved the undo step

// Deletes the selection of `sequence` in a window of `windowType`:
// the score clears its own selection; the object list its selected
// objects; with kListDeleteTempo the tempo list's selected events (undo
// type 8, the tempo list marked changed); sequence 0 the song's objects;
// the arrange, a Delete without selected Launches deletes the current track
// (not while the song records, nor while the track-delete guard is
// raised), else the selected events go with the sequences of the selected
// Launches (undo type 4), the parameter box reloads and the folder's
// objects follow its tracks.  Other window types do nothing.  The step is
// named "Clear" unless kListDeleteStepSaved.  Answers, for the arrange,
// the song position of the first deleted Launch (Record Repeat starts
// there), else -1.
int32_t ListDeleteCommand(int32_t sequence, uint16_t windowType, int flags);

// The track-delete guard: a nesting count that Record Repeat raises around
// its own delete of the last take, so that an empty take never deletes
// the record track.
void RaiseTrackDeleteGuard();
void LowerTrackDeleteGuard();
int TrackDeleteGuard();

// Saves an undo step and deletes every object of the root folder with the
// sequences its Launches play.
void ClearSongObjects();

// The undo image of the current window's list: the cycle list type 13 for
// item 4, the tempo list type 8, else type 4 for `sequence`.
int MakeListUndo(int32_t sequence);

// "[3][An Object cannot be put|into itself!][Abort]".
void AlertPutIntoItself();
// Moves the selected events of `source` into `target`: nothing when they
// are equal; the alert when the target lies inside what the source's
// selected Launches play; otherwise copied, then deleted from the source
// (kept there when the copy failed).  Answers 1 when moved.
int MoveSelectionIntoSeq(int32_t source, int32_t target);

// The eraser on a row: the step "Delete", the list's undo image, the
// clicked event selected, ListDeleteCommand; waits for the release.
void DeleteClickedEvent(uint32_t event, int32_t sequence);

}  // namespace orvandel
