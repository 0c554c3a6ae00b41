// ENTRY POINT: see form_engine_services.h.
#include "platform/form_engine_services.h"

#include "forms/bitmap_skins.h"
#include "forms/walk_context.h"
#include "platform/frame_bitmaps.h"
#include "platform/knob_drawing.h"
#include "platform/mouse_input.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

struct FormServices {
  int frameGlyphCalls = 0;
  uint16_t lastFrameGlyph = 0;
  int hideFocusCalls = 0;
  int redrawCalls = 0;
  FieldClickRoutine click = nullptr;
  SpecItem* held = nullptr;
  uint8_t panelState = 0;
  int editCalls = 0;
  SpecItem* edited = nullptr;
};

FormServices& FormServicesState() {
  static FormServices services;
  return services;
}

}  // namespace

void InitFontTable() {}
void FreeAllFonts() {}
void ReleaseAllBitmaps() {
  ReleaseFrameBitmaps();
  ReleaseKnobBitmaps();
  ReleaseSkinBitmaps();
}
void FreeBytePatternBrush() {}

void NoteFrameGlyph(uint16_t nibble) {
  ++FormServicesState().frameGlyphCalls;
  FormServicesState().lastFrameGlyph = nibble;
}
int FrameGlyphCalls() { return FormServicesState().frameGlyphCalls; }
uint16_t LastFrameGlyph() { return FormServicesState().lastFrameGlyph; }

void EditFieldValue(SpecItem* item, DataPtr data) {
  if (!item || !SelectField(item, data)) return;
  FormServices& s = FormServicesState();
  ++s.editCalls;
  s.edited = item;
}
int EditFieldValueCalls() { return FormServicesState().editCalls; }
SpecItem* LastEditedField() { return FormServicesState().edited; }

void SetFieldClickRoutine(FieldClickRoutine routine) { FormServicesState().click = routine; }
void HandleFieldClick(SpecItem* field) {
  if (FormServicesState().click && field) FormServicesState().click(field);
}
void HideFocusFrame() { ++FormServicesState().hideFocusCalls; }
int HideFocusFrameCalls() { return FormServicesState().hideFocusCalls; }
SpecItem*& HeldFieldContext() { return FormServicesState().held; }
void ActivateFieldContext(SpecItem* field) { Walk().currentItem = field; }
void CountRedrawFieldsForData() { ++FormServicesState().redrawCalls; }
int RedrawFieldsForDataCalls() { return FormServicesState().redrawCalls; }
uint8_t& FloatingPanelState() { return FormServicesState().panelState; }
bool TextEditOpenInCurrentWindow() { return TextEditOpen() && TextEditWindow() == CurrentWindowRecord(); }
void OfferFloatingPanelClose() {}
bool CancelFloatingPanelClose() { return false; }
uint16_t& FormDrawFlags() {
  static uint16_t flags = 0;
  return flags;
}

void ResetFormEngineServicesForTesting() {
  FormServicesState() = FormServices{};
  SetFieldUnderMouseRoutine(nullptr);
}

}  // namespace orvandel
