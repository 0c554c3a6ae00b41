// What opening a Launch by a double click needs: the alias check and the
// arrange window's scroll kept on the same song time when the window
// changes sequence.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The sequence a Launch plays, or -4 after the alert
// "[1][This version doesn't support Aliases!][Cancel]" when it plays an
// alias (and for an event that is no Launch, without an alert).
int32_t CheckNotAlias(Ptr32 launch);

// The double click on a Launch (the tools and the event list's kind
// column offer it here): answers whether it was taken.  Only an exact
// Launch (status 0x20) is; an alias shows its alert and opens nothing, a
// Launch whose sequence is gone does nothing more.  Otherwise CN_LINK is
// posted with the sequence, then: with Ctrl a matrix window opens on it;
// in the arrange window a sequence that is no folder is shown by the
// window itself when it has an in-place view (the window link), else it
// opens in the editor of the preference (found or opened, brought to the
// front); a folder
// (or, in the event list, any sequence) is shown by the window itself,
// its scroll kept on the same song time, or with the right button held
// opens in a new arrange window.  Other windows take nothing.
bool OpenLaunchEditor(Ptr32 launch);
// ENTRY POINT.  The editor a double click opens (0 score, 1 event list,
// 2 matrix, 3 hyper): the preference byte holding it is not placed in the
// preferences image yet; the score until then.
int& LaunchEditorPreference();
// The editor window type of a preference value (two bits).
uint16_t LaunchEditorType(int preference);

// Arrange windows only: the horizontal scroll becomes old scroll + offset
// - (start of the new sequence - start of the shown one) / 256 / ticks
// per pixel of the zoom step, rounding toward zero (256 is taken off a
// positive difference first).
void AdjustScrollForSequence(EditorWindowPtr window, int32_t sequence, int32_t offset);

}  // namespace orvandel
