/*
 * Shows and edits two kinds of form field and draws clef glyphs. A click on the style name field
 * goes through StyleNameFieldProc to ClickStyleName, which either records a request for the style
 * window or opens a popup through StylePopup. The popup's count, width and entries come from the
 * same walk over NextStyleInOrder. StylePopup and DrawClefChoice change settings shared with other
 * code for the length of one call, so what they save must be put back before they return.
 */
#include "score/partbox/style_field_items.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/popup_list_window.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "platform/boxed_text.h"
#include "platform/builtin_icons.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/popup_choice.h"
#include "score/draw/signature_drawing.h"
#include "score/model/score_scale.h"
#include "score/model/style_fields.h"
#include "score/model/style_order.h"
#include "song/change_notices.h"
#include "song/list_items.h"
#include "song/notice_codes.h"

namespace orvandel {

namespace {

constexpr int kStyleMenuMinimumWidth = 64;
constexpr int kHalfStepsArrowWidth = 10;

int32_t& StyleWindowRequest() {
  static int32_t request = -1;
  return request;
}
int32_t& StyleNameEditRequest() {
  static int32_t request = -1;
  return request;
}

// At most one entry per slot of the style list: a damaged order cannot
// make the popup endless.
int32_t StyleSlots() { return static_cast<int32_t>(ListSize(kScoreStyleList) / 4); }

}  // namespace

// ---- the style name field -----------------------------------------------------------

void DrawStyleName(int32_t number, int x, int y) {
  // The name in 24 characters' width, the rest of the width erased.
  DrawTextFitted(x, y, StyleNameShown(number).c_str(), static_cast<int>(kStyleNameShownChars) * Port().charWidth, 0);
}

// LIST_END serves at both ends: as `previous` it starts the walk from -1, as the result it ends
// the list. This routine does not bound the walk itself; StylePopup does so through
// ListEntryLimit.
int32_t StyleListValue(int32_t previous, SpecItem*) {
  const int32_t next = NextStyleInOrder(previous == LIST_END ? -1 : previous);
  return next < 0 ? LIST_END : next;
}

// If a damaged order loops among 3 styles in a list of 10 slots, the count stops at 10.
int32_t StyleMenuCount() {
  int32_t count = 0;
  const int32_t slots = StyleSlots();
  for (int32_t n = NextStyleInOrder(-1); n >= 0 && count < slots; n = NextStyleInOrder(n)) ++count;
  return count;
}

// Measures the names as StyleNameShown gives them. With a widest name of 40 pixels and characters
// 6 wide, the result is 64 + 6 = 70.
int MeasureStyleMenu() {
  int widest = 0;
  int32_t seen = 0;
  const int32_t slots = StyleSlots();
  for (int32_t n = NextStyleInOrder(-1); n >= 0 && seen < slots; n = NextStyleInOrder(n), ++seen)
    widest = std::max(widest, TextWidth(StyleNameShown(n).c_str()));
  return std::max(widest, kStyleMenuMinimumWidth) + Port().charWidth;
}

int32_t StylePopup(SpecItem* item, int x, int y, DataPtr data) {
  const int32_t count = StyleMenuCount();
  // Leaves before the shared list routine and entry limit are touched, so nothing needs restoring
  // here.
  if (!item || count == 0) return NO_VALUE;
  const ListValueRoutine saved = CurrentListRoutine();
  const int32_t savedLimit = ListEntryLimit();
  SetListRoutine(&StyleListValue);
  ListEntryLimit() = count;
  RequestPopupListSize(MeasureStyleMenu(), 0);
  const int32_t value = OpenPopupList(item, x, y, data);
  // The open list keeps the routine it was opened with.
  SetListRoutine(saved);
  ListEntryLimit() = savedLimit;
  return value;
}

int ClickStyleName(SpecItem* item, DataPtr data) {
  if (!item) return 0;
  const WalkContext& w = Walk();
  // Read before anything opens, so the request and the notice carry the style the field held at
  // the click.
  const int32_t style = GetFieldValue(item, data);
  if (Input().clickCount >= 2) {
    const EditorWindowPtr window = w.currentWindow;
    if (window && EditorWindowType(window) == kStyleWindowType)
      EditStyleNameInPlace(style);
    else
      OpenStyleWindow(style);
    PostSongNoticeValue(CN_SEQUENCE_SCORE, style);
    return 1;
  }
  // The popup's answer is dropped: the click counts as handled even if there was no style to list.
  StylePopup(item, w.x, w.y, data);
  return 1;
}

// Reads and writes go to the embedded value item, which holds the bit layout and range. The
// meaning of value1 and value2 depends on the message: the text origin for a draw, the new number
// in value1 for a put.
int32_t StyleNameFieldProc(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data) {
  if (!item) return 0;
  StyleNameFieldItem* field = As<StyleNameFieldItem>(item);
  switch (message) {
    case kMsgDraw:
      DrawStyleName(GetFieldValue(field->value.spec(), data), value1, value2);
      return 0;
    case kMsgGetValue: return GetFieldValue(field->value.spec(), data);
    case kMsgPutValue:
      PutFieldValue(field->value.spec(), data, value1);
      return 0;
    case kMsgMinimum: return field->value.head.minimum;
    case kMsgMaximum: return field->value.head.maximum;
    case kMsgChange: return SetFieldValueDirect(static_cast<uint16_t>(value1), value2);
    case kMsgChanged: {
      const WalkContext& w = Walk();
      if (w.changeRoutine && !w.changeIsClickFilter) w.changeRoutine(value1, value2, 0);
      return 0;
    }
    case kMsgClick: return ClickStyleName(item, data);
    default: return 0;
  }
}

StyleNameFieldItem StyleNameField() {
  StyleNameFieldItem field;
  field.message.routine = &StyleNameFieldProc;
  field.value.head.minimum = kStyleAutomaticChoice;
  field.value.head.maximum = 32764;
  field.value.head.bitPosition = 1;
  // The width is stored less one, as in HalfStepsType, so 15 means 16 bits.
  field.value.head.widthCode = 15;
  return field;
}

void OpenStyleWindow(int32_t style) { StyleWindowRequest() = style; }
void EditStyleNameInPlace(int32_t style) { StyleNameEditRequest() = style; }
int32_t LastStyleWindowRequest() { return StyleWindowRequest(); }
int32_t LastStyleNameEditRequest() { return StyleNameEditRequest(); }
void ResetStyleFieldItemsForTesting() {
  StyleWindowRequest() = -1;
  StyleNameEditRequest() = -1;
}

// ---- the half-step field ---------------------------------------------------------------

void DrawClefChoice(int32_t clef, int x, int y) {
  if (clef < 0 || clef > 28) return;
  const ScoreScaleState& scale = ScoreScale();
  const int ppi = scale.ppi;
  // Resolution and staff size are copied before the setters below run. A negative cachedIndex
  // gives -1, and then no staff size is set again at the end.
  const int index = scale.cachedIndex >= 0 ? scale.staffSizeIndex : -1;
  SetScoreResolution(72);
  SetStaffSizeMetrics(10);
  DrawClefGlyph(x, y, 0, static_cast<int>(clef));
  SetScoreResolution(ppi);
  if (index >= 0) SetStaffSizeMetrics(index);
}

void DrawHalfSteps(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  DrawTextRun(x, y, HalfStepsText(GetFieldValue(item, data)).c_str());
  const WalkContext& w = Walk();
  // The arrow is placed by the walk's field rectangle, not by x and y: a field at 100 and 60 wide
  // gets it at 150. A field of 10 pixels or less shows the text alone.
  if (w.w > kHalfStepsArrowWidth) DrawArrowBox(w.x + w.w - kHalfStepsArrowWidth, w.y, kHalfStepsArrowWidth, w.h, 1);
}

// Mode 0 writes the current field's text into the buffer and answers its length; other modes parse
// the buffer and answer the value, or NO_VALUE for text that can't be read.
int32_t HalfStepsTextRoutine(int mode, char* buffer, int size) {
  if (!buffer || size < 2) return 0;
  if (mode == 0) {
    SpecItem* item = Walk().currentItem;
    DataPtr data = Walk().fieldData;
    if (!item || !data) return 0;
    const std::string text = HalfStepsText(GetFieldValue(item, data));
    // Longer text is cut to leave room for the terminator: 6 characters into a buffer of 4 gives 3
    // and the zero.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int32_t>(n);
  }
  int32_t value = 0;
  // strnlen keeps the read within `size` even when the buffer has no terminator.
  if (!HalfStepsFromText(std::string(buffer, strnlen(buffer, static_cast<size_t>(size))), &value)) return NO_VALUE;
  return value;
}

CustomValueType HalfStepsType(int32_t minimum, int32_t maximum, int bits) {
  CustomValueType t;
  t.draw = &DrawHalfSteps;
  t.change = &EmbeddedValueChange;
  t.text = &HalfStepsTextRoutine;
  t.inner.head.minimum = minimum;
  t.inner.head.maximum = maximum;
  t.inner.head.format = 13;
  t.inner.head.bitPosition = 1;
  // Clamped before storing, so 8 gives 7, 16 gives 15, and 0 or 20 become 0 and 15.
  t.inner.head.widthCode = static_cast<uint8_t>(std::clamp(bits, 1, 16) - 1);
  return t;
}

}  // namespace orvandel
