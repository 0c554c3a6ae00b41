// What the tempo operations and the tempo-list value changes ask of the
// sequence editors and the window layer.
//
// ENTRY POINTS.  The sequence editors (tempo list window, sync reference)
// and the window layer own these; each says below what it does until then.
// User-interface thread.
#pragma once

#include <cstdint>

#include "song/song_layout.h"

namespace orvandel {

// Sets the tempo list's changed mark that the tempo list window consumes
// (a value change sets it to its field code, the tempo operations to 1).
// Now: the mark is kept and readable.
void MarkTempoChanged(int mark = 1);
int TempoChangedMark();
void ClearTempoChangedMark();

// Recomputes the FrameTime slot of each tempo event of a tempo list from
// its predecessor.  Now: that recomputation, for the song's tempo list from
// the default tempo event at bar 1, for another list (the preview) from its
// first event, which keeps its time; the removal of duplicates and the
// question after a tempo recording come with the sequence editors.
void CheckSyncReference(SongListId list, int32_t item, int flag);

// The undo step of "Do It" (named "Tempo Operation ", undo type 8, the
// tempo list) and the window's Undo (the song's undo when its last step is
// of type 8).  Now: the name is kept (readable), no step is saved and the
// last step never concerns the tempo list, until the undo work connects
// these to its `SetUndoName`, `MakeUndo` and `DoUndo`.
void SaveTempoUndo();
const char* LastTempoUndoName();
bool LastUndoConcernsTempoList();
void RunTempoUndo();

// Closes the front window.  Now: counts the calls (readable for tests).
void CloseFrontWindow();
int32_t CloseFrontWindowCallsForTesting();

}  // namespace orvandel
