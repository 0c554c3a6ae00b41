#include "platform/form_engine_services.h"

#include "forms/field_click_handling.h"
#include "platform/deferred_calls.h"
#include "platform/editor_window_hooks.h"
#include "forms/mouse_input.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

struct FormServices {
  const FieldHitRecord* held = nullptr;
  uint8_t panelState = 0;
};

FormServices& FormServicesState() {
  static FormServices services;
  return services;
}

}  // namespace

void HideFocusFrame() { ResetBlink(0); }
const FieldHitRecord*& HeldFieldContext() { return FormServicesState().held; }
uint8_t& FloatingPanelState() { return FormServicesState().panelState; }
void OfferFloatingPanelClose() {
  WindowRecord* panel = CurrentWindowRecord();
  if (IsLiveWindowRecord(panel) && IsFloatingWindow(panel)) EditorWindowHooksTable().panelContentDrawer(panel);
}
bool CancelFloatingPanelClose() {
  WindowRecord* panel = CurrentWindowRecord();
  return IsLiveWindowRecord(panel) && CancelPostedCall(CloseWindowByHandle, panel->objectHandle);
}

void ResetFormEngineServicesForTesting() {
  FormServicesState() = FormServices{};
  SetFieldClickRoutine(nullptr);
  SetFieldUnderMouseRoutine(nullptr);
}

}  // namespace orvandel
