/*
 * Gives visible feedback while the mouse button is held on a switch, check box or frame.
 * SetFieldValue uses both entry points: ConfirmFieldPress decides before the value is stored
 * whether the press counts, and ShowSwitchPress shows the press of an icon switch after it was
 * stored. Both wait for the release while uperiodic runs, and the drawing relies on the walk
 * context's current box.
 */
#include "forms/field_press.h"

#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/user/activation.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {

inline constexpr uint8_t kSwitchCheckBox = 0x40;

// Which pressed look a field confirms its press with, or -1 for none:
// 0 a square inside a check box, 1 the drawer's pressed look, 2 text mode 1.
int PressFeedback(const SpecItem* item) {
  if (!item || IsContainer(item->flags)) return -1;
  uint8_t kind = EndKind(item->flags);
  if (kind == kKindSwitch) {
    uint8_t style = As<SwitchItem>(item)->style;
    return (style & kSwitchCheckBox) ? (style & 1) : -1;
  }
  if (kind == kKindFrame && !(As<FrameItem>(item)->textFlags & kFrameNoPressConfirm)) return 2;
  return -1;
}

void RedrawPressed(bool inside, int feedback) {
  if (!inside) {
    RedrawCurrentField();
    return;
  }
  const WalkContext& w = Walk();
  DrawingPort& port = Port();
  switch (feedback) {
    case 0:
      RedrawCurrentField();
      DrawBox(w.x + 3, w.y + 3, w.h - 6, w.h - 6, 0x8000);
      break;
    case 1:
      port.pressed = 1;
      RedrawCurrentField();
      port.pressed = 0;
      break;
    default: {
      uint16_t mode = port.textMode;
      port.textMode = 1;
      RedrawCurrentField();
      port.textMode = mode;
    }
  }
}

}  // namespace

void ShowSwitchPress(bool runChangeFirst, uint8_t style, const IconRecord* icon, int32_t newValue, int32_t oldValue) {
  const WalkContext& w = Walk();
  if (!(style & kSwitchCheckBox) && (style & 7)) DrawButton(icon, w.x, w.y, w.w, w.h, oldValue == 0 ? 2 : 5);
  if (runChangeFirst) RunFieldChange(newValue, oldValue, 0);
  // The current item is read after the change step, which may have replaced it.
  TrackPress(Walk().currentItem);
}

int32_t ConfirmFieldPress(int32_t newValue, int32_t oldValue) {
  if (Input().eventKind != kEventMousePress) return newValue;
  int feedback = PressFeedback(Walk().currentItem);
  if (feedback < 0) return newValue;
  if (Port().window) host::SetCapture(Port().window);
  // Neither 0 nor 1, so the first pass draws the field whichever side the mouse is on.
  int shown = -1;
  bool inside = false;
  do {
    inside = MouseInField();
    if (static_cast<int>(inside) != shown) {
      RedrawPressed(inside, feedback);
      shown = inside;
    }
    uperiodic();
  } while (MouseButtons() != 0);
  // The position after release decides, not the last pass; leaving at the last moment also needs
  // the pressed look taken off.
  inside = MouseInField();
  if (static_cast<int>(inside) != shown && !inside) RedrawPressed(false, feedback);
  if (Port().window) host::ReleaseCapture();
  // The old value makes SetFieldValue store nothing, unless a change is forced.
  return inside ? newValue : oldValue;
}

}  // namespace orvandel
