// Logical palettes and the 8-bit system palette.
//
// The virtual display at 8 bits per pixel has a 256-slot system palette whose
// first and last ten slots hold the static colours.  Realising a logical
// palette gives each entry a slot: one already holding its colour, else a
// free one (counted in RealizePalette's answer), else the nearest.  At 8 bits
// per pixel a colour value maps as on the platform: PALETTEINDEX(i) to entry
// i of the DC's palette, PALETTERGB to its nearest entry, a plain RGB value to
// the nearest static colour; an entry not realised shows the nearest colour
// the system palette holds.  Above 8 bits every colour is direct.
#pragma once

#include <vector>

#include "host/gdi/gdi_types.h"

namespace host {

struct DeviceContext;
struct PaletteObject;

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);  // answers the number of system slots that changed
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
COLORREF GetNearestColor(HDC dc, COLORREF color);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* out);
BOOL UnrealizeObject(HGDIOBJ object);

// The pixel a colour value gives in a DC (its depth, palette and format).
uint32_t ResolveColor(const DeviceContext& dc, COLORREF color);
// The colours the system palette holds now (its used slots).
std::vector<uint32_t> SystemPaletteColors();
// All 256 slots, and the numbers of the used ones.
void SystemPaletteTable(std::vector<uint32_t>* slots, std::vector<int>* used);
// Frees the system slots a palette took (when it is deleted).
void ReleasePaletteSlots(PaletteObject& palette);

}  // namespace host
