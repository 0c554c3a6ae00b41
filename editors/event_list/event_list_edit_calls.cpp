// ENTRY POINTS: see event_list_edit_calls.h.
#include "editors/event_list/event_list_edit_calls.h"

#include "editors/common/catch_switch.h"
#include "editors/common/frames_3d.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "forms/editor_frame.h"
#include "platform/editor_windows.h"
#include "platform/mouse_input.h"
#include "song/change_notices.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/notice_codes.h"
#include "song/sequences.h"

namespace orvandel {

int KindFilterChanged(int32_t, int32_t, int32_t) {
  const EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return 0;
  EventListWindowRef(window).SetCachedHeight(0);
  if (!DeselectHiddenEvents(window)) RedrawEventListWithFlags(window, kListRedrawAll);
  return 1;
}

int ListContentClick(EditorWindowPtr window, int modifiers) {
  if (!IsEditorWindow(window)) return 0;
  if (modifiers & kModShift) return 1;
  const Ptr32 events = WindowEvents(window);
  if (events && DeselectAll(events) > 0)
    PostChangeNotice(CN_SELECTION, window, EditorWindowRef(window).Sequence(), 0, 0, 0);
  return 1;
}

int ClickEventRow(EditorWindowPtr window, Ptr32 event, int, int modifiers) {
  if (!IsEditorWindow(window) || !event) return 0;
  const Ptr32 events = WindowEvents(window);
  if (!events || !ListSpan(events).Holds(event)) return 0;
  if (ClickSelect(events, event, modifiers, false) > 0)
    PostChangeNotice(CN_SELECTION, window, EditorWindowRef(window).Sequence(), 0, event, 0);
  return 1;
}

int CatchSwitchClicked(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 0;
  EventListWindowRef w(window);
  SetCatch(window, !(w.CatchAndLink() & kListCatch));
  PostChangeNotice(CN_POSITION, window, 0, 0, 0, 0);
  return 1;
}

int CycleLinkBits(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 0;
  EventListWindowRef w(window);
  const uint8_t byte = w.CatchAndLink();
  const uint8_t links = kListLinkSelection | kListLinkPlaying;
  w.SetCatchAndLink(static_cast<uint8_t>((byte & links) ? (byte & ~links) : (byte | kListLinkPlaying)));
  return 1;
}

void DrawTempoListFields(EditorWindowPtr, int x, int y, int w, int h) { DrawFieldFrame(x, y, w, h); }

}  // namespace orvandel
