// The drawing port: the one current drawing state every drawing call uses
// (device context, window, font size and metrics, style, text mode, colours).
//
// ENTRY POINT.  The screen, fonts and colours work replaces this with the
// whole port, the font cache of 24 sizes by 16 styles, the brush table and
// the colour stacks.  What is here is what the form engine needs now: the
// port's fields, a font cache made on first use (sizes 0-23 and the aliases
// 100-102, bold and italic) with its metrics, and the two colour-record
// setters.  Size 2 is a 16-pixel cell here.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

struct ColorRecord;

inline constexpr uint16_t kTextModeOpaque = 3;
inline constexpr uint16_t kStyleBold = 0x01;
inline constexpr uint16_t kStyleGrey = 0x02;
inline constexpr uint16_t kStyleItalic = 0x04;
inline constexpr uint16_t kStyleUnderline = 0x08;

struct DrawingPort {
  host::HDC dc = 0;          // 0: no port is current
  host::HWND window = 0;
  host::HRGN windowRegion = 0;  // the window's own clip region (0: none)
  int16_t colorDepth = 32;
  int16_t fontSizeIndex = -1;  // -1: no font of the current metrics selected
  int16_t lineHeight = 0;
  int16_t charWidth = 0;  // advance of "8": the width of a character cell
  int16_t ascent = 0;
  int16_t standardLineHeight = 0;
  uint16_t fontStyle = 0;  // kStyle* bits
  uint16_t textMode = kTextModeOpaque;
  uint16_t reverse = 0;
  uint8_t pressed = 0;  // drawers show their pressed look while set
  int32_t rightAlignWidth = 0;
  host::COLORREF textColor = 0x02000000u;  // palette-relative black
  host::COLORREF backColor = 0x02FFFFFFu;  // palette-relative white
  // The platform's colour suppression switch: while set, the colour-record
  // setters of the form engine leave the device context alone.
  bool colorOutputSuppressed = false;
};

DrawingPort& Port();

struct FontMetrics {
  int16_t lineHeight = 0;
  int16_t charWidth = 0;
  int16_t ascent = 0;
};

// A negative index becomes 0, one outside 0-23 and 100-102 becomes 23.
int NormalizeFontSize(int index);
// Sets the size (no effect when unchanged), selects it when a port is
// current and makes its metrics current.
void SetFontSize(int index);
// The same without the "unchanged" shortcut.
void ForceFontSize(int index);
// Selects the font of the current size and style into the port's DC.
void SelectFontForSize();
// Size 2, and the standard line height from it.
void UseDialogFontSize();
// The metrics of a size, measured on first use.
FontMetrics FontMetricsOf(int index);

// The device context's text or background colour from a colour record (the
// high byte of each component, palette-relative); a null record does
// nothing.  The colour is kept in the port even without a device context.
void SetTextColorEntry(const ColorRecord* record);
void SetBackColorEntry(const ColorRecord* record);

// Tests: the port back to its start state (fonts stay cached).
void ResetDrawingPortForTesting();

}  // namespace orvandel
