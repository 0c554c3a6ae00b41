// Emptying and cutting the display lists of sequences after edits, and
// freeing the lists no score window shows any more.  The lists' handles
// are kept in the stave entries of the sequences' style copies; folder
// walks follow the launches, bounded by the song's sequence count so that
// a cyclic folder of a damaged song cannot recurse without end.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"

namespace orvandel {

// Keeps a list up to and including a checkpoint (its link becomes 0);
// what followed is dropped.
void CutDisplayListBehind(Handle list, Ptr32 checkpoint);
// Empties a list.
void EmptyDisplayList(Handle list);

// Sequence -1: empties every list of every sequence of the current song
// and sets each stave's truncation position to 0.  A folder: every
// sequence placed in it, recursively.  A plain sequence, per stave: the
// truncation position is lowered to `position`; the list is cut behind
// its last checkpoint before the position, or emptied without one.
void ClearDisplayLists(int32_t sequence, int32_t position);
// ClearDisplayLists (sequence, 0) unless the sequence is a folder.
void ClearDisplayListsOfSequence(int32_t sequence);
// For every sequence with a style copy whose instrument is the given one.
void ClearDisplayListsOfInstrument(int16_t instrument);
// After the events of a plain sequence changed: each list is kept up to
// the checkpoints whose events are unchanged (their digests), short of the
// last one of them, whose stretch may have looked ahead into the change.
void TrimDisplayListsAfterEdit(int32_t sequence);

using SequenceRoutine = void (*)(int32_t sequence);
// The folder's launches in order: a launched folder is walked in turn, a
// launched plain sequence gets the routine (with `onlyMarked` only launches
// whose marker word is negative).  Answers how many got it.
int ForEachSequenceInFolder(int32_t folder, bool onlyMarked, SequenceRoutine routine);

// Disposes the lists of the window's staff lines that no other score
// window of the song shows (nor the given sequence under the given
// selection); answers how many it freed.
int InvalidateLinkedScoreCaches(EditorWindowPtr window, int32_t sequence, int16_t selection);

}  // namespace orvandel
