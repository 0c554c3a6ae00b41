/*
 * Fills the song model's hook table with the editors' mouse, track, launch, lane and event
 * routines, so that the song code can call them through pointers without including editor headers.
 * Each slot is plainly overwritten, so running it again leaves the same result.
 */
#include "editors/editor_hook_registration.h"

#include "editors/arrange/arrange_parameter_box.h"
#include "editors/arrange/drag_launches.h"
#include "editors/arrange/launch_rename.h"
#include "editors/arrange/launch_track_checks.h"
#include "editors/arrange/track_list_clicks.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/time_axis.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/shown_events.h"
#include "editors/hyper/hyper_lane_order.h"
#include "editors/hyper/lane_definition.h"
#include "song/editor_hooks.h"
#include "song/parameter_block.h"

namespace orvandel {

void RegisterEditorHooks() {
  EditorHooks& hooks = EditorHooksTable();
  hooks.mousePosition = MousePosition;
  hooks.trackRowAtMouse = GetTrackRowAtMouse;
  hooks.dragLaunches = DragLaunches;
  hooks.checkLaunchTrackNumbers = CheckLaunchTrackNumbers;
  // The lambda passes exactly the slot's three arguments and drops any result of SelectTrack.
  hooks.selectTrack = [](int32_t track, int32_t folder, uint16_t modifiers) { SelectTrack(track, folder, modifiers); };
  hooks.laneDefinition = LaneDefinition;
  hooks.sortHyperLanes = SortHyperLanes;
  hooks.loadSequenceParameterBox = LoadSequenceParameterBox;
  hooks.deselectShownEvents = DeselectShownEvents;
  hooks.playSelectedEvent = PlaySelectedEvent;
  hooks.eventPreviewDue = EventPreviewDue;
  hooks.resetCreateState = ResetCreateState;
  // This slot is no member of the table: the accessor hands out a reference that the assignment
  // fills.
  ParameterTitleRename() = RenameFirstSelectedLaunch;
}

}  // namespace orvandel
