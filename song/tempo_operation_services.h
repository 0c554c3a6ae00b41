// What the tempo operations and the tempo-list value changes ask of the
// sequence editors and the undo: the sync reference check
// (song/sync_reference.h) and the tempo operation's undo step.
// User-interface thread.
#pragma once

#include <cstdint>

#include "song/song_layout.h"
#include "song/sync_reference.h"
#include "song/tempo_list_marks.h"

namespace orvandel {

// The undo step of "Do It": named "Tempo Operation ", undo type 8 of the
// song's tempo list.  The window's Undo runs the song's undo when its last
// step is of that type.
void SaveTempoUndo();
bool LastUndoConcernsTempoList();
void RunTempoUndo();

}  // namespace orvandel
