// The font cache of the drawing port: 24 size slots by 16 style slots of
// fonts made on first use, with the measured metrics of each size.
//
// Sizes: 0 a 12-pixel cell, 1 14 pixels, 2 the system font (a 16-pixel cell
// when the system font is higher than 16), 3-23 a cell of that many pixels,
// and 100, 101, 102 aliases of 10, 12 and 16.  The face comes from the
// "Font" entry of the program's WIN.INI section (at most 31 characters);
// without it the system picks a TrueType sans-serif face.  Metrics are
// always measured from the plain font of a size.  User-interface thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "host/gdi/gdi_types.h"

namespace orvandel {

inline constexpr int kFontSizeSlots = 24;
inline constexpr int kFontFaceMaxChars = 31;
inline constexpr const char* kProgramIniSection = "Orvandel";

struct FontMetrics {
  int16_t lineHeight = 0;
  int16_t charWidth = 0;
  int16_t ascent = 0;
};

// A negative index becomes 0, one outside 0-23 and 100-102 becomes 23.
int NormalizeFontSize(int index);
// The cache slot of a size index (the aliases share slots 10, 12 and 16).
int FontSlotOf(int index);
// Sets the size (no effect when unchanged), selects it when a port is
// current and makes its metrics current.
void SetFontSize(int index);
// The same without the "unchanged" shortcut.
void ForceFontSize(int index);
// Selects the cached font of the current size and style into the port's DC
// (the screen DC when no port is current), making it first when needed.
void SelectFontForSize();
// Remembers the current index in the saved-size slot, makes the metrics of
// `index` current without selecting its font and sets the index to -1.
void SetFontMetricsOnly(int index);
// Save the index in the one saved-size slot and select size 100 / select
// the saved index again (the slot does not nest).
void PushSmallFont();
void PopFont();
// Size 2, and the standard line height from it.
void UseDialogFontSize();
// The metrics of a size, measured on first use.
FontMetrics FontMetricsOf(int index);
// The font of a slot and style bits (0x0D are used), made when needed; 0
// when it cannot be made.
host::HFONT CachedFont(int slot, uint16_t style);
// The face the fonts are made with ("" when the WIN.INI entry is missing).
std::string FontFaceName();
// Deletes every cached font and forgets the measured metrics and the face,
// then frees the other drawing objects (FreeDrawingObjects, forms/drawing_objects.h);
// everything is made again on first use.
void FreeFontCache();
// The DC that measures when no port is current.
host::HDC ScreenMeasureDC();

}  // namespace orvandel
