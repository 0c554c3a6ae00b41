/*
 * Wraps the song's undo for the tempo operations: a step is named and saved, recognised by its
 * image and type, and run.
 */
#include "song/tempo_operation_services.h"

#include <algorithm>

#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/tempo_map.h"
#include "song/tempo_operations.h"
#include "song/undo.h"

namespace orvandel {

void SaveTempoUndo() {
  SetUndoName("Tempo Operation ");
  MakeUndo(kUndoTempo, 0, 0);
}

bool LastUndoConcernsTempoList() { return UndoImageHandle() != 0 && UndoStepType() == kUndoTempo; }

void RunTempoUndo() { DoUndo(); }

}  // namespace orvandel
