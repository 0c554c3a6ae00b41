// Colour records and the three colour save stacks of the form engine.
//
// Drawing uses three current colours, each a pointer to a `ColorRecord`
// kept in the walk context: the fore colour (the device context's text and
// pen colour), the back colour (its background colour) and the text colour
// (taken by the text drawers, never selected).  Each has a save stack of
// nine slots; a push beyond nine is counted but not stored, so the matching
// pops keep the depth right and restore nothing.  These stacks are
// independent of the drawing port's own colour stacks.  User-interface
// thread only.
#pragma once

#include "platform/colour_record.h"

namespace orvandel {

// The fixed colours.
extern const ColorRecord kWhiteColor;      // 255, 255, 255: the standard back colour
extern const ColorRecord kMidGreyColor;    // 160, 160, 160
extern const ColorRecord kLightGreyColor;  // 192, 192, 192
extern const ColorRecord kGreenColor;      // 0, 247, 133
extern const ColorRecord kLightCyanColor;  // 49, 225, 240: display text
extern const ColorRecord kDarkNavyColor;   // 0, 0, 38: display background
extern const ColorRecord kLightYellowColor;  // 255, 255, 208
extern const ColorRecord kPaleYellowColor;   // 255, 255, 228
extern const ColorRecord kRoseColor;       // 232, 108, 118
extern const ColorRecord kAmberColor;      // 255, 231, 140
extern const ColorRecord kLightBlueColor;  // 99, 157, 255
extern const ColorRecord kDarkGreyColor;   // 48, 48, 48
extern const ColorRecord kArrowGreyColor;  // 72, 72, 72

// The current colours (the walk context's pointers).
const ColorRecord* ForeColor();
const ColorRecord* BackColor();
const ColorRecord* TextColorRecord();

// Make the record current; with a drawing port current and colour output
// not suppressed, the device context's text (fore) or background (back)
// colour follows.
void SetForeColor(const ColorRecord* record);
void SetBackColor(const ColorRecord* record);
// The current text colour (no device call).
void SetTextColorRecord(const ColorRecord* record);
void SetColors(const ColorRecord* fore, const ColorRecord* back);
void SetAllColors(const ColorRecord* fore, const ColorRecord* back, const ColorRecord* text);
// Selects the current fore and back colours into the device context (when a
// port is current, output is not suppressed and both are set).
void SelectCurrentColors();

void PushForeColor();
void PopForeColor();
void PushBackColor();
void PopBackColor();
void PushTextColor();
void PopTextColor();
// Reselect the slot of the current depth without popping.
void ReselectForeColor();
void ReselectBackColor();
void ReselectTextColor();
void PushColors();
void PopColors();
void ReselectColors();
void PushAllColors();
void PopAllColors();

// The depth of each stack (pushes beyond nine included).
int ForeColorDepth();
int BackColorDepth();
int TextColorDepth();
// Tests and song loading: the three stacks emptied.
void ResetColorStacks();

}  // namespace orvandel
