/*
 * Acts on the current floating panel during a form click: hands a live panel to the editor hooks'
 * drawer, withdraws a posted close, and clears click state and routines for tests.
 */
#include "platform/form_engine_services.h"

#include "forms/field_click_handling.h"
#include "forms/form_click_state.h"
#include "forms/hit_testing.h"
#include "forms/mouse_input.h"
#include "platform/deferred_calls.h"
#include "platform/editor_window_hooks.h"
#include "platform/window_manager.h"

namespace orvandel {

void OfferFloatingPanelClose() {
  WindowRecord* panel = CurrentWindowRecord();
  if (IsLiveWindowRecord(panel) && IsFloatingWindow(panel)) EditorWindowHooksTable().panelContentDrawer(panel);
}
bool CancelFloatingPanelClose() {
  WindowRecord* panel = CurrentWindowRecord();
  // The liveness test comes first, so objectHandle is read only from a record that passed it.
  return IsLiveWindowRecord(panel) && CancelPostedCall(CloseWindowByHandle, panel->objectHandle);
}

void ResetFormEngineServicesForTesting() {
  ResetFormClickStateForTesting();
  SetFieldClickRoutine(nullptr);
  SetFieldUnderMouseRoutine(nullptr);
}

}  // namespace orvandel
