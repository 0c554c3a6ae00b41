// ENTRY POINTS: see form_engine_services.h.
#include "platform/form_engine_services.h"

#include "forms/field_click_handling.h"
#include "platform/mouse_input.h"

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
void OfferFloatingPanelClose() {}
bool CancelFloatingPanelClose() { return false; }

void ResetFormEngineServicesForTesting() {
  FormServicesState() = FormServices{};
  SetFieldClickRoutine(nullptr);
  SetFieldUnderMouseRoutine(nullptr);
}

}  // namespace orvandel
