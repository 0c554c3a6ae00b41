// The drawing layer's fixed brushes and its palette.
//
// `BrushTable`: 92 rows of a colour and a brush made on first use: rows
// 0-21 colour bank 1 (0-15 are the colours of the indexes 0-15), 22-43 bank
// 2, 44-65 bank 3 (black, white, a grey ramp), 66-87 the 22 monochrome
// pattern brushes, 88-91 the stock black, white, light grey and hollow
// brushes.  Every colour is palette-relative.  The palette has 231 entries:
// a grey ramp, the colours of rows 0-15, those of rows 24-37 and the
// program's further fixed colours.  User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

#include "host/gdi/gdi_types.h"

namespace orvandel {

inline constexpr int kBrushRows = 92;
inline constexpr int kBankSize = 22;
inline constexpr int kBank2 = 22;
inline constexpr int kBank3 = 44;
inline constexpr int kPatternRow0 = 66;
inline constexpr int kPatternCount = 22;
inline constexpr int kRowBlack = 88;
inline constexpr int kRowWhite = 89;
inline constexpr int kRowLightGrey = 90;
inline constexpr int kRowHollow = 91;
inline constexpr int kPaletteEntries = 231;

struct BrushTableRow {
  host::COLORREF color = 0;
  host::HBRUSH brush = 0;
};

// The colour of a row 0-65 (palette-relative); rows 66-91 answer the stored
// colour field (the stock rows after InitBrushTable).
host::COLORREF BrushRowColour(int row);
// The row with its brush made on first use (pattern rows: the pattern
// brush; stock rows: the stock brush).  Rows outside 0-91 answer row 91.
const BrushTableRow& BrushRow(int row);
// The 8 rows (4 bytes each, 32 pixels wide) of pattern n (0-21).
std::array<uint8_t, 32> PatternBits(int n);
// Makes the pattern bitmaps and brushes and fills the stock rows.
void InitBrushTable();
// Deletes the brushes of rows 0-65 and clears them (FreeColourBrushes,
// forms/drawing_objects.h, also releases the skins' bitmaps).
void FreeColourBrushRows();
// Deletes the pattern brushes and bitmaps.
void FreePatternBrushes();

// The palette, made on first call and kept.
host::HPALETTE GetPalette();
// The colour of palette entry i (0-230), as RGB.
host::COLORREF PaletteEntryColour(int i);
// Selects the palette as a background palette, realizes it and answers the
// previous palette.
host::HPALETTE SelectPortPalette(host::HDC dc);
void FreePalette();

}  // namespace orvandel
