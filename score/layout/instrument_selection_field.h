// The instrument selection field of a score window: a message item that
// shows the window's selection (score/layout/instrument_selection.h) 24
// characters wide and, on a held click, opens the instrument picker; the
// object picked becomes the window's single-instrument selection.
//
// The field reads and writes the window the walk is in (the walk
// context's current window), not its data.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// Draws a selection value's name at the text origin in 24 characters' width.
void DrawInstrumentSelection(int32_t selection, int x, int y);
// The picker over the song's instruments at (x, y) of the window: the
// object chosen is stored as the window's selection (negated), its shown
// sequence set again and notice 1049 posted.  Answers whether one was
// chosen; nothing happens outside score windows.
bool PickInstrumentSelection(EditorWindowPtr window, int x, int y);
// The field's routine: draws the current window's selection, answers it
// as its value, and takes a click (a held one opens the picker).
int32_t InstrumentSelectionFieldProc(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data);
MessageItem InstrumentSelectionField();

}  // namespace orvandel
