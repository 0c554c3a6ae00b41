// What the tempo operations and the tempo-list value changes ask of the
// sequence editors and the undo.
//
// `CheckSyncReference` is an ENTRY POINT: the sequence editors (tempo list
// window, sync reference) own it; it says below what it does until then.
// User-interface thread.
#pragma once

#include <cstdint>

#include "editors/tempo_list_marks.h"
#include "engine/engine_utilities.h"
#include "song/song_layout.h"

namespace orvandel {

// Recomputes the FrameTime slot of each tempo event of a tempo list from
// its predecessor.  Now: that recomputation, for the song's tempo list from
// the default tempo event at bar 1, for another list (the preview) from its
// first event, which keeps its time; the removal of duplicates and the
// question after a tempo recording come with the sequence editors.
void CheckSyncReference(SongListId list, int32_t item, int flag);

// The undo step of "Do It": named "Tempo Operation ", undo type 8 of the
// song's tempo list.  The window's Undo runs the song's undo when its last
// step is of that type.
void SaveTempoUndo();
bool LastUndoConcernsTempoList();
void RunTempoUndo();

}  // namespace orvandel
