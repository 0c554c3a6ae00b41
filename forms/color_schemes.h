// Colour schemes: fixed fore and back pairs for panels, displays and
// states, the run-time slate sets, and the darkness tests of colours.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/color_records.h"

namespace orvandel {

// A slate set: back, fore, a shade and a darker shade.
struct SlateColorSet {
  ColorRecord back;
  ColorRecord fore;
  ColorRecord shade;
  ColorRecord darkShade;
};
// The light and dark slate sets and the run-time colours of the dark-red
// scheme.  The editor colour work builds them from the preferences; until it
// runs they hold fixed defaults.
SlateColorSet& LightSlateColors();
SlateColorSet& DarkSlateColors();
ColorRecord& DarkRedBackColor(int which);  // which = 0 or 1
ColorRecord& DarkRedTextColor(int which);

// Only the device background colour (the current back record is unchanged).
void SetGreyBackColor();
void SetLightGreyBackColor();
// Only the device text colour.
void SetGreenForeColor();
// Back dark navy, fore light cyan.
void SetDisplayColors();
void SetTransportDisplayColors();
// Back light yellow, fore the standard text colour.
void SetYellowPanelColors();
// Light: back the light slate, fore white; dark: back and fore of the dark
// slate window colours.
void SetSlateColors(bool dark);
struct SlateRecords {
  const ColorRecord* back = nullptr;
  const ColorRecord* fore = nullptr;
  const ColorRecord* shade = nullptr;
};
SlateRecords GetSlateColorRecords(bool dark);
void SetDarkRedColors(bool secondBack, bool secondText);
// By the current song's state: rose while recording, else amber when its
// byte 236 is set, else light blue with a sync mode, each with dark grey
// text; otherwise the dark slate window colours.
void SetSongStateColors();
// A shade 5 % darker than the light slate (built once), with white fore.
void SetShadedSlateColors();
// 1: fore the light slate, back white; 2: fore the standard text colour,
// back pale yellow; other values: the dark slate colours.
void SetSchemeColors(int scheme);
// Push fore and back, then the dark slate window colours; and back.
void PushWindowColors();
void PopWindowColors();

// 325 x red + 625 x green + 150 x blue (16-bit components) below 32768000.
bool IsDarkColor(const ColorRecord& record);
// For a colour word whose bits 8 to 14 select an entry of the preferences'
// screen colour table: IsDarkColor of that entry; false for entry 0.
bool IsDarkPaletteColor(uint16_t colorWord);

}  // namespace orvandel
