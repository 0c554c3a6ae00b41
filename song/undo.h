// Undo: one step, saved before an editing operation changes the song and
// restored by the Undo command; there is no redo.
//
// Before an operation changes the song its caller names the step
// (`SetUndoName`) and saves what the operation will change (`MakeUndo`
// with an undo type) into the undo image: a small song block of its own,
// program-wide, built with the song-block layout and filled by the event
// copy.  Its item 4 of the SequenceList holds the saved sequence or folder,
// item 0 a second sequence; item 0 of the TempoList, the SignatureList and
// the lists at root slots +1948 and +1952 hold what the type names.  Deep
// copies of sequences that saved Launches play take new slots in the
// image, and each such Launch keeps the sequence's number in the song in
// its cell 1 data word.
//
// `DoUndo` asks, restores the saved state into the current song and
// clears the step.  A restore first checks that the song has room for
// everything the image holds: without it the song is left as it is, the
// step kept and "Not enough memory" shown.  Types without a restore form
// are never offered: the menu reads "Can't Undo".  The cycle list's items
// (type 13) are saved as item 0 of the image's cycle list.
//
// User-interface thread only; the engine never reads the image.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/text.h"

namespace orvandel {

// Undo types (what MakeUndo saves, what DoUndo restores).
inline constexpr int kUndoNone = 0;           // after a failed save
inline constexpr int kUndoNothing = 1;        // not undoable: clears the step
inline constexpr int kUndoSequence = 2;       // sequence a: events and header
inline constexpr int kUndoTwoSequences = 3;   // a as type 2, b's events
inline constexpr int kUndoFolder = 4;         // folder a with deep copies of its selected Launches
inline constexpr int kUndoFolderHeader = 5;   // as 4, empty allowed, and its header
inline constexpr int kUndoSequenceDeep = 6;   // no restore form
inline constexpr int kUndoFolderTempo = 7;    // folder a with all deep copies, and tempo item 0
inline constexpr int kUndoTempo = 8;          // tempo item a
inline constexpr int kUndoEventListItem = 11; // no restore form
inline constexpr int kUndoTempoSignatures = 12;  // tempo and signature item 0, folder a as 4
inline constexpr int kUndoCycleList = 13;     // cycle list item a
inline constexpr int kUndoRecordItem = 14;    // item b of the list at +1948, folder a as 4 when a >= 0
// The song's global text list (its header and all its events, as image item
// kGlobalTextListItem of the GlobalObjectList), and beside it the step of
// type b for a: kUndoFolder, kUndoFolderHeader or kUndoTempoSignatures (any
// other b saves nothing more).  The score's edits reach the global texts,
// the shown sequence and the signature sequence at once.
inline constexpr int kUndoGlobalTexts = 15;
inline constexpr int32_t kGlobalTextListItem = 16;  // item of the GlobalObjectList

// The undo image's first size; it doubles after every attempt that ran
// out of room.
inline constexpr uint32_t kUndoImageFirstSize = 0x5400;

// Stores the undo name: the text without '&' markers and without a
// "(&X)" hot-key suffix, leading blanks skipped, cut at the first '|', at
// most 199 characters.  Null or an empty text clears it.
void SetUndoName(const char* text);
void SetUndoName(TextID id);
const char* GetUndoName();

// Saves the step.  0, or -1 when it could not be saved (type 1 and types
// without a restore form always give -1; the menu then reads "Can't
// Undo").  The operation goes ahead either way.
int MakeUndo(int type, int32_t a, int32_t b);
// MakeUndo with the current window's sequence / with one sequence.
int MakeUndoWin(int type);
int MakeUndoSeq(int type, int32_t a);

// Writes the undo menu text (the text up to its first TAB, at most 193
// characters, a TAB and the Undo key's text) and hands it to the Undo menu
// item.
void SetUndoText(const char* text);
// The undo menu text ("Can't Undo" while there is no step).
const char* GetUndoText();

// Asks (unless the preferences say not to) and restores the step into
// the current song.  A step belongs to the song it was saved from: with
// another song current nothing is asked or restored and the step stays.
void DoUndo();

// Whether the step there is belongs to `song` (false without a step).
bool UndoStepBelongsTo(SongPtr song);
// Before a song's block is freed: its step, if the step is its, goes.
void DropUndoStepOf(SongPtr song);

// For a step of type 4 or 5: copies the selected bits of the image's
// events back onto the song.  1 when it did.
int RestoreUndoSelection();

// Resizes an image handle to `size`, only when 33000 bytes more would
// still fit.  0, or -1 (the handle emptied) on failure.
int ResizeCopyHandle(Handle handle, uint32_t size);
// The data of a handle of at least `size` bytes, allocating it when the
// variable holds none and growing it (as ResizeCopyHandle) when it is
// smaller; locked.  0 on failure.
Ptr32 EnsureHandleSize(Handle* variable, uint32_t size);

// Before song memory is redistributed: unlock the undo and clipboard
// images.  Afterwards: lock them and make their blocks valid again where
// they now lie.
void UnlockImages();
void RelocateImages();

// The undo state.
Handle UndoImageHandle();        // 0 when there is no image
int UndoStepType();
int32_t UndoStepA();
int32_t UndoStepB();
bool UndoImageComplete();
// Makes the undo image's block valid again after its handle moved.
void ReattachUndoImage();
// Back to the start state (the image freed).  Tests.
void ResetUndoForTesting();

}  // namespace orvandel
