/*
 * Builds the form items through which settings dialogs show and edit packed values: counts,
 * distances, an alignment choice, a font index and style bits. Small factory functions fill an
 * item with routines and limits, and the form engine calls those routines during a walk with the
 * field's data. Values are read through GetFieldValue or straight from the data byte, so nothing
 * is cached here. The distance unit lives in the preferences, so the distance fields share it. The
 * only state kept here is the unit-change routine and the item last framed under the mouse.
 */
#include "score/model/score_settings_types.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/field_values.h"
#include "forms/font_list.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/mouse_tracking.h"
#include "forms/value_display.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_primitives.h"
#include "platform/preferences.h"
#include "platform/text.h"
#include "platform/text_tables.h"
#include "score/model/score_settings_values.h"
#include "score/model/score_text_services.h"
#include "song/change_queue.h"

namespace orvandel {

namespace {

// Byte values show in three digit cells, distances' numbers in five.
constexpr int kSettingsCountFormat = 11;

struct ScoreSettingsTypesState {
  UnitChangedRoutine unitChanged = nullptr;
  SpecItem* lastFramed = nullptr;
};

ScoreSettingsTypesState& SettingsTypes() {
  static ScoreSettingsTypesState state;
  return state;
}

// The limit is clamped because the field is one byte: a maximum of 300 becomes 255, and a negative
// one becomes 0, leaving 0 as the only choice.
CustomValueType CountByteType(CustomDrawRoutine draw, int32_t maximum) {
  CustomValueType t;
  t.draw = draw;
  t.change = &EmbeddedValueChange;
  t.inner.head.minimum = 0;
  t.inner.head.maximum = std::clamp<int32_t>(maximum, 0, 255);
  t.inner.head.format = kSettingsCountFormat;
  t.inner.head.bitPosition = 1;
  t.inner.head.widthCode = 7;
  return t;
}

void DrawCountOrWord(SpecItem* item, int x, int y, DataPtr data, TextID zeroWord) {
  if (!item || !data) return;
  const int32_t value = GetFieldValue(item, data);
  if (value == 0) {
    DrawTextAt(x, y, ResolveTextID(zeroWord));
    return;
  }
  DrawValue(value, kSettingsCountFormat, x, y);
}

}  // namespace

// ---- counts ---------------------------------------------------------------------

void DrawCountOrLine(SpecItem* item, int x, int y, DataPtr data) {
  DrawCountOrWord(item, x, y, data, MakeTextID('G', "V6"));
}
CustomValueType CountOrLineType(int32_t maximum) { return CountByteType(&DrawCountOrLine, maximum); }

void DrawCountOrHide(SpecItem* item, int x, int y, DataPtr data) {
  DrawCountOrWord(item, x, y, data, MakeTextID('G', "V7"));
}
CustomValueType CountOrHideType(int32_t maximum) { return CountByteType(&DrawCountOrHide, maximum); }

// ---- distances -----------------------------------------------------------------

bool DistancesInInches() { return Preferences().PageUnitsInInches(); }
void SetDistancesInInches(bool inches) { Preferences().SetPageUnitsInInches(inches); }

void DrawDistance(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  const std::string text = DistanceText(GetFieldValue(item, data), DistancesInInches());
  DrawTextRun(x, y, text.c_str());
}

// Works in two directions. Mode 0 writes the current field's value into the buffer for editing and
// returns its length; any other mode reads the typed text back and returns the distance. Mode 0
// relies on the walk context, so it gives 0 outside a walk with a current item and data. A buffer
// under two bytes is refused, as it can't hold one character and the closing zero.
int32_t DistanceTextRoutine(int mode, char* buffer, int size) {
  if (!buffer || size < 2) return 0;
  if (mode == 0) {
    SpecItem* item = Walk().currentItem;
    DataPtr data = Walk().fieldData;
    if (!item || !data) return 0;
    const std::string text = DistanceText(GetFieldValue(item, data), DistancesInInches());
    // Typed over: the figure spaces are left out.
    int n = 0;
    // One byte stays reserved for the closing zero: with size 4, "12.50" is cut to "12.".
    for (char c : text)
      if (c != kFigureSpace && n + 1 < size) buffer[n++] = c;
    if (n == 0) buffer[n++] = '0';
    buffer[n] = 0;
    return n;
  }
  // The length is bounded by size, so a buffer without a closing zero isn't read past its end.
  const std::string typed(buffer, strnlen(buffer, static_cast<size_t>(size)));
  int32_t value = 0;
  // NO_VALUE keeps unreadable text apart from a typed 0, which is a valid distance.
  if (!DistanceFromText(typed, DistancesInInches(), &value)) return NO_VALUE;
  return std::max<int32_t>(value, 0);
}

CustomValueType DistanceType() {
  CustomValueType t;
  t.draw = &DrawDistance;
  t.change = &EmbeddedValueChange;
  t.text = &DistanceTextRoutine;
  t.inner.head.minimum = 0;
  t.inner.head.maximum = 32767;
  t.inner.head.format = 13;
  t.inner.head.bitPosition = 1;
  t.inner.head.widthCode = 15;
  return t;
}

int DrawDistanceUnit(SpecItem*, int x, int y, DataPtr) {
  DrawTextAt(x, y, DistancesInInches() ? "inch " : "cm   ");
  return 0;
}

// Only the display unit changes; stored distances stay as they are. The new unit must be set
// before the routine runs, since redrawn fields read it from the preferences.
int ToggleDistanceUnit(SpecItem*, int, int, DataPtr) {
  SetDistancesInInches(!DistancesInInches());
  SetPreferencesChanged();
  if (SettingsTypes().unitChanged) SettingsTypes().unitChanged();
  return 0;
}

RoutineItem DistanceUnitButton() {
  RoutineItem r;
  r.click = &ToggleDistanceUnit;
  r.draw = &DrawDistanceUnit;
  return r;
}

void SetDistanceUnitChangedRoutine(UnitChangedRoutine routine) { SettingsTypes().unitChanged = routine; }

// ---- alignment choice ------------------------------------------------------------

int32_t GetAlignChoiceValue(SpecItem*, DataPtr data) { return data ? GetAlignChoice(data[0]) : 0; }

// The old byte is passed in because the choice fills only some of its bits. Values outside the
// range are pulled to the nearest end: 9 is stored as 7.
void SetAlignChoiceValue(SpecItem*, DataPtr data, int32_t value) {
  if (data) data[0] = SetAlignChoice(data[0], std::clamp<int32_t>(value, 0, 7));
}

// The result points into the resolved text, not to a copy. The range and missing-entry tests must
// come before the loop, which would otherwise step beyond the last name.
const char* AlignChoiceName(int value) {
  if (value < 0 || value > 7) return "";
  const char* at = ResolveTextID(MakeTextID('G', "W0"));
  // A missing entry is one text, not eight.
  if (std::strcmp(at, kTextNotFound) == 0) return "";
  // The loaded entry holds its eight names one after the other, each ended
  // by a zero (the table's separators).
  for (int i = 0; i < value; ++i) at += std::strlen(at) + 1;
  return at;
}

void DrawAlignChoice(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  const char* name = AlignChoiceName(GetFieldValue(item, data));
  DrawTextAt(x, y, name);
}

// The choice's bits aren't adjacent, so its own get and set routines join and split them.
CustomValueType AlignChoiceType() {
  CustomValueType t;
  t.draw = &DrawAlignChoice;
  t.change = &EmbeddedValueChange;
  t.get = &GetAlignChoiceValue;
  t.set = &SetAlignChoiceValue;
  t.inner.head.minimum = 0;
  t.inner.head.maximum = 7;
  t.inner.head.bitPosition = 1;
  t.inner.head.widthCode = 7;
  return t;
}

// ---- font choice ---------------------------------------------------------------

void DrawFontChoice(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  const char* face = FontListFace(GetFieldValue(item, data));
  DrawTextAt(x, y, face ? face : "");
}

// The limit is taken from the font list when the item is built, so a list that grows later needs a
// new item. An empty list gives 0, not -1.
CustomValueType FontChoiceType() {
  return CountByteType(&DrawFontChoice, std::max(FontListSize() - 1, 0));
}

// ---- face buttons ---------------------------------------------------------------

int DrawFaceButton(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  const FaceButtonItem* b = As<FaceButtonItem>(item);
  const WalkContext& w = Walk();
  if (b->letter) DrawTextAt(x, y, b->letter);
  // Inverting comes after the letter is drawn, so the letter is inverted along with the box.
  if (data && (data[0] & b->mask)) InvertBox(w.x, w.y, w.w, w.h);
  return 0;
}

// The exclusive-or flips just this button's bit and keeps the others. The styles are told and the
// field redrawn before the wait, so the new state doesn't have to wait for the mouse button's
// release.
int ToggleFaceButton(SpecItem* item, int, int, DataPtr data) {
  if (!item || !data) return 0;
  const FaceButtonItem* b = As<FaceButtonItem>(item);
  data[0] = static_cast<uint8_t>(data[0] ^ b->mask);
  TextStylesChanged();
  RedrawCurrentField();
  uperiodic();
  WaitMouseUp();
  return 0;
}

// The letter is kept as a pointer, so its text must outlive the item; a string literal does.
FaceButtonItem FaceButton(uint8_t mask, const char* letter) {
  FaceButtonItem b;
  b.routine.click = &ToggleFaceButton;
  b.routine.draw = &DrawFaceButton;
  b.mask = mask;
  b.letter = letter;
  return b;
}

// ---- the hover frame -----------------------------------------------------------

int DrawHitFrame(SpecItem* child, int x, int y, DataPtr data) {
  if (!child) return 0;
  const WalkContext& w = Walk();
  if (w.drawing && w.fore) {
    const FieldHitRecord& hit = FieldHit();
    SpecItem* end = child;
    if (ContainerKind(child->flags) == kKindPlacement && IsContainer(child->flags))
      end = As<PlacementItem>(child)->child;
    if (hit.Found() && end && hit.context.currentItem == end) {
      int bx = x, by = y, bw = 0, bh = 0;
      if (end != child) {
        const ContainerHead& head = As<PlacementItem>(child)->head;
        bx = x + head.x;
        by = y + head.y;
        bw = head.w;
        bh = head.h;
      }
      // The frame lies one pixel outside the box. A placement at 10,20 sized 50 by 12, walked at
      // 100,200, has its box at 110,220 and its frame at 109,219, sized 52 by 14.
      FrameBox(bx - 1, by - 1, bw + 2, bh + 2);
      SettingsTypes().lastFramed = end;
    }
  }
  // The child is walked whether or not it was framed, so walks that don't draw still reach it.
  ContainerCallback step = WalkContainerCallback();
  return step ? step(child, x, y, data) : 0;
}

// Keeps its value through later walks that frame nothing, so forget it before checking a new walk.
SpecItem* LastHitFramed() { return SettingsTypes().lastFramed; }
void ForgetHitFrameForTesting() { SettingsTypes().lastFramed = nullptr; }

}  // namespace orvandel
