/*
 * Hands the selection of the current editor window's sequence to the Launch drag, with the first
 * selected event standing in for a clicked one.
 */
#include "editors/arrange/drag_launches.h"

#include "editors/arrange/launch_drag.h"
#include "platform/editor_windows.h"
#include "song/event_search.h"
#include "song/sequences.h"

namespace orvandel {

void DragLaunches(int mode) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return;
  const int32_t folder = EditorWindowRef(window).Sequence();
  if (Ptr32 list = SeqEvents(folder)) DragSelectedLaunches(FindSelected(list, -1), mode);
}

}  // namespace orvandel
