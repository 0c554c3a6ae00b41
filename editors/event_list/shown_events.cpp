/*
 * Reduces the deselection's answer for the current editor window to 1 or 0.
 */
#include "editors/event_list/shown_events.h"

#include "editors/event_list/event_list_layout.h"
#include "platform/editor_windows.h"

namespace orvandel {

int DeselectShownEvents() { return DeselectHiddenEvents(CurrentEditorWindow()) ? 1 : 0; }

}  // namespace orvandel
