// The value types of the score settings forms: counts that show a word for
// 0, distances in the chosen unit with the unit button, the alignment
// choice, the face buttons of a text style and the hover frame.
//
// Each type is a form item (forms/form_tree.h) walked by the form engine,
// in a window or through the form-to-dialog bridge.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "forms/text_fonts.h"

namespace orvandel {

// ---- counts -------------------------------------------------------------------

// A byte count from 0 to `maximum`: 0 draws "line" (text G "V6"), any
// other value the number.
void DrawCountOrLine(SpecItem* item, int x, int y, DataPtr data);
CustomValueType CountOrLineType(int32_t maximum);
// The same with "hide" (text G "V7") for 0.
void DrawCountOrHide(SpecItem* item, int x, int y, DataPtr data);
CustomValueType CountOrHideType(int32_t maximum);

// ---- distances ---------------------------------------------------------------

// Whether distances show in inches, else in centimetres: the preferences
// option "Display all Distance Values in Inches" (a bit of the preferences
// record, so it is saved with them).  Setting it does not mark the
// preferences changed; the unit button does.
bool DistancesInInches();
void SetDistancesInInches(bool inches);

// A signed 16-bit distance in 1/1024 inch (0 to 32767), drawn as
// DistanceText in the current unit; typed text is read in that unit.
void DrawDistance(SpecItem* item, int x, int y, DataPtr data);
int32_t DistanceTextRoutine(int mode, char* buffer, int size);
CustomValueType DistanceType();

// The unit button: draws "inch " or "cm   "; a click toggles the unit,
// marks the preferences changed and redraws the distance dialogs.
int DrawDistanceUnit(SpecItem* item, int x, int y, DataPtr data);
int ToggleDistanceUnit(SpecItem* item, int x, int y, DataPtr data);
RoutineItem DistanceUnitButton();
// Called after the unit changed (the settings forms redraw their distance
// dialogs); null for none.
using UnitChangedRoutine = void (*)();
void SetDistanceUnitChangedRoutine(UnitChangedRoutine routine);

// ---- alignment choice ----------------------------------------------------------

// The 0-7 choice kept in bits 0-1 and 6 of the data byte (score/model/
// score_settings_values.h), drawn as the choice's name from the list of
// text G "W0" (eight \v-separated names).
int32_t GetAlignChoiceValue(SpecItem* item, DataPtr data);
void SetAlignChoiceValue(SpecItem* item, DataPtr data, int32_t value);
void DrawAlignChoice(SpecItem* item, int x, int y, DataPtr data);
CustomValueType AlignChoiceType();
// The name of choice 0-7 in the current language ("" outside).
const char* AlignChoiceName(int value);

// ---- font choice ---------------------------------------------------------------

// A byte index into the score's font list, drawn as the face's name (an
// index outside the list draws the first face).
void DrawFontChoice(SpecItem* item, int x, int y, DataPtr data);
CustomValueType FontChoiceType();

// ---- face buttons -------------------------------------------------------------

// A face bit of a text style's face byte (the item's data) shown as a
// button with its own letter ("B", "I", "U"), the button's box inverted
// while the bit is set.  A click toggles the bit, tells the text styles,
// runs `uperiodic` and waits for the button to be released.
struct FaceButtonItem {
  RoutineItem routine;
  uint8_t mask = 0;               // the face bit
  const char* letter = nullptr;   // drawn on the button
  constexpr SpecItem* spec() { return &routine.item; }
};
// The face bits kFaceBold, kFaceItalic and kFaceUnderline are the fonts'
// (forms/text_fonts.h).
int DrawFaceButton(SpecItem* item, int x, int y, DataPtr data);
int ToggleFaceButton(SpecItem* item, int x, int y, DataPtr data);
FaceButtonItem FaceButton(uint8_t mask, const char* letter);

// ---- the hover frame ---------------------------------------------------------

// A routine container's routine for the items of the settings forms: while
// a walk draws and the port draws in colour, the child that is the field
// under the mouse gets its box framed first; then the child is walked.
int DrawHitFrame(SpecItem* child, int x, int y, DataPtr data);
// Tests: the child last framed, and forgetting it.
SpecItem* LastHitFramed();
void ForgetHitFrameForTesting();

}  // namespace orvandel
