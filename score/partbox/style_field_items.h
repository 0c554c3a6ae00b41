// The form items of the score's style fields: the style name field with
// its popup of the song's styles in name order, and the half-step field.
//
// Both are items of forms/form_tree.h; their data is the field's bytes (a
// 16-bit style number, a byte or 16-bit value in half steps).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// The window type of the style window.
inline constexpr uint16_t kStyleWindowType = 4111;

// ---- the style name field --------------------------------------------------------

// A message item over a signed 16-bit style number (the automatic choice,
// -4, included).  Drawn 24 characters wide (StyleNameShown: a mapped
// style's name after '#'); a single click opens the popup of the styles in
// name order, whose choice sets the field; a double click in the style
// window edits the style's name in place, elsewhere it opens the style
// window on the style; both post notice 1035 (CN_SEQUENCE_SCORE) for it.
struct StyleNameFieldItem {
  MessageItem message;
  ValueItem value;  // the number's bits and range
  constexpr SpecItem* spec() { return &message.item; }
};
StyleNameFieldItem StyleNameField();
int32_t StyleNameFieldProc(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data);

// Draws a style number's name at the text origin in 24 characters' width.
void DrawStyleName(int32_t number, int x, int y);
// The popup's width: the widest name of the song's styles, at least 64
// pixels, plus one character.
int MeasureStyleMenu();
// The list routine of the popup: the song's styles in name order (LIST_END
// after the last; at most as many as the list holds).
int32_t StyleListValue(int32_t previous, SpecItem* item);
// The number of styles the popup lists.
int32_t StyleMenuCount();
// Opens the popup of the field at (x, y) with its data; answers the
// field's value as the popup list does, or NO_VALUE when the song has no
// style to list.
int32_t StylePopup(SpecItem* item, int x, int y, DataPtr data);
// The click on the field made current: answers 1 (the click is handled).
int ClickStyleName(SpecItem* item, DataPtr data);

// ENTRY POINTS until the style window is built.
// Opens the style window on a style.  Now: remembers the number (tests).
void OpenStyleWindow(int32_t style);
// Starts the in-place edit of a style's name in the style window (23
// characters).  Now: remembers the number (tests).
void EditStyleNameInPlace(int32_t style);
// The style last asked for by each (-1 none), and forgetting them.
int32_t LastStyleWindowRequest();
int32_t LastStyleNameEditRequest();
void ResetStyleFieldItemsForTesting();

// ---- the clef choice ---------------------------------------------------------------

// The glyph of clef row `clef` (0-28) with a staff's top line at y, at staff
// size 10 and 72 pixels per inch whatever the score's scale is, which is
// as it was afterwards; a row without clef draws nothing.
void DrawClefChoice(int32_t clef, int x, int y);

// ---- the half-step field ----------------------------------------------------------

// A value in half steps shown as HalfStepsText beside an arrow box (a
// down arrow at the field's right edge, 10 pixels wide); typed text is
// read by HalfStepsFromText.  `bits` 8 or 16, a negative minimum makes the
// field signed.
void DrawHalfSteps(SpecItem* item, int x, int y, DataPtr data);
int32_t HalfStepsTextRoutine(int mode, char* buffer, int size);
CustomValueType HalfStepsType(int32_t minimum, int32_t maximum, int bits);

}  // namespace orvandel
