/*
 * Shows a score window's instrument selection and lets a held click replace it with one
 * instrument. The field's routine finds the window through the walk context, reads the selection
 * afresh for each message and hands drawing and clicks to two functions that can also be called on
 * their own. A pick is collected in a local two-byte field and passed to
 * ChooseInstrumentSelection, so nothing in the window changes until the picker has answered with
 * an object.
 */
#include "score/layout/instrument_selection_field.h"

#include <string>

#include "engine/windows/environment_object_lists.h"
#include "forms/field_values.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "platform/boxed_text.h"
#include "platform/drawing_port.h"
#include "platform/window_types.h"
#include "score/layout/instrument_selection.h"
#include "score/model/score_window_record.h"

namespace orvandel {

namespace {

constexpr size_t kSelectionShownChars = 24;

bool IsScoreWindow(EditorWindowPtr window) {
  return window && IsEditorWindow(window) && EditorWindowType(window) == WT_SCORE;
}

}  // namespace

void DrawInstrumentSelection(int32_t selection, int x, int y) {
  // The name in 24 characters' width, the rest of the width erased.
  const std::string shown = InstrumentSelectionName(selection).substr(0, kSelectionShownChars);
  DrawTextFitted(x, y, shown.c_str(), static_cast<int>(kSelectionShownChars) * Port().charWidth, 0);
}

bool PickInstrumentSelection(EditorWindowPtr window, int x, int y) {
  if (!IsScoreWindow(window)) return false;
  const int16_t selection = ScoreWindowRef(window).InstrumentSelection();
  // The picker writes its choice into a plain 16-bit field of our own.
  ValueItem picked;
  picked.head.item.flags = kKindNumber;
  picked.head.minimum = 0;
  picked.head.maximum = 32767;
  picked.head.bitPosition = 1;
  picked.head.widthCode = 15;
  uint8_t bytes[2] = {0, 0};
  const SavedWalkState saved = SaveWalkState();
  // A single-instrument selection of -12 opens the picker with 12; all instruments or a set open
  // it with 0.
  const bool chosen = PickInstrument(picked.spec(), bytes, x, y, selection < 0 ? -selection : 0);
  const int32_t object = chosen ? GetFieldValue(picked.spec(), bytes) : 0;
  // The walk state is put back on both outcomes, ahead of the early return for a cancelled pick or
  // object 0.
  RestoreWalkState(saved);
  if (object <= 0) return false;
  ChooseInstrumentSelection(window, static_cast<int16_t>(object));
  return true;
}

int32_t InstrumentSelectionFieldProc(int message, int32_t value1, int32_t value2, SpecItem*, DataPtr) {
  const EditorWindowPtr window = Walk().currentWindow;
  const int32_t selection = IsScoreWindow(window) ? ScoreWindowRef(window).InstrumentSelection() : 0;
  switch (message) {
    case kMsgDraw:
      DrawInstrumentSelection(selection, value1, value2);
      return 0;
    case kMsgGetValue: return selection;
    // The lower bound is the picker's maximum of 32767 negated, which still fits the 16-bit
    // selection.
    case kMsgMinimum: return -32767;
    case kMsgMaximum: return 32767;
    case kMsgClick:
      // Only a held click opens the picker; a short one does nothing more.
      if (IsScoreWindow(window) && IsClickHeld()) PickInstrumentSelection(window, Walk().x, Walk().y);
      // A short click is answered with 1 as well, as is one outside a score window.
      return 1;
    default: return 0;
  }
}

MessageItem InstrumentSelectionField() {
  MessageItem item;
  item.routine = &InstrumentSelectionFieldProc;
  return item;
}

}  // namespace orvandel
