// The drawing port: the one current drawing state every drawing call uses
// (device context, window, font size and metrics, style, text mode, colours
// with their save stacks, the pen, the pattern switches and the drawing
// option).  Drawing routines never take a device context; they read it here.
// A routine that draws elsewhere (a control's DC, the offscreen buffer, a
// printer) makes that DC the port's for its duration and restores it.
//
// The font cache lives in platform/font_cache.h, the colours in
// platform/port_colours.h, the pen in platform/port_pen.h; this header
// includes them so that callers of the port find the whole state here.
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "host/types.h"
#include "host/user/structs.h"
#include "platform/tick_clock.h"

namespace orvandel {

struct ColorRecord;
struct WindowRecord;

inline constexpr uint16_t kTextModeOpaque = 3;
inline constexpr uint16_t kTextModeTransparent = 4;
inline constexpr uint16_t kTextModeSwapped = 6;  // transparent, text and background exchanged
inline constexpr uint16_t kTextModeTransparentAlt = 7;
inline constexpr uint16_t kStyleBold = 0x01;
inline constexpr uint16_t kStyleGrey = 0x02;
inline constexpr uint16_t kStyleItalic = 0x04;
inline constexpr uint16_t kStyleUnderline = 0x08;

inline constexpr host::COLORREF kPaletteBlack = 0x02000000u;
inline constexpr host::COLORREF kPaletteWhite = 0x02FFFFFFu;
inline constexpr int kColourStackSlots = 10;

// Where the port's text or background colour came from: nothing (the
// default colour), a `BrushTable` row, or the port's private pair.
enum class ColourSource : uint8_t { None, Row, Private };
struct ColourEntry {
  ColourSource source = ColourSource::None;
  int16_t row = 0;  // ColourSource::Row
};

// A private colour: the value and its brush, made on first use.
struct ColourPair {
  host::COLORREF color = 0;
  host::HBRUSH brush = 0;
};

// A colour save stack: a slot holds the value saved, or -1 (0xFFFFFFFF) for
// the default colour.
struct ColourStack {
  std::array<host::COLORREF, kColourStackSlots> slots{};
  int depth = 0;
};

struct DrawingPort {
  host::HDC dc = 0;  // 0: no port is current
  host::HWND window = 0;
  WindowRecord* record = nullptr;  // the current port's window record
  // The paint in progress: hdc is non-zero only between BeginPaint and
  // EndPaint; rcPaint then limits the offscreen buffer.
  host::PAINTSTRUCT paint{};
  host::HRGN windowRegion = 0;  // the window's own clip region (0: none)
  // Bits per pixel of the current window: the smallest depth over the
  // monitors it spans; 8 or less is palette mode.
  int16_t colorDepth = 32;
  // 0-23 or the aliases 100-102; -1: no font of the current metrics is
  // selected in the DC (the next SetFontSize selects).
  int16_t fontSizeIndex = -1;
  int16_t savedFontSize = 0;  // the single slot of PushSmallFont / SetFontMetricsOnly
  int16_t lineHeight = 0;
  int16_t charWidth = 0;  // advance of "8": the width of a character cell
  int16_t ascent = 0;
  int16_t standardLineHeight = 0;  // line height of size 2 (UseDialogFontSize)
  uint16_t fontStyle = 0;          // kStyle* bits
  uint16_t textMode = kTextModeOpaque;
  uint16_t reverse = 0;  // non-zero: text drawn with the colours exchanged
  uint8_t pressed = 0;   // drawers show their pressed look while set
  // One-shot: the next text output is right-aligned to x plus this width
  // (-1: the text's byte count times the character width).
  int32_t rightAlignWidth = 0;
  host::COLORREF textColor = kPaletteBlack;
  host::COLORREF backColor = kPaletteWhite;
  ColourEntry textEntry;
  ColourEntry backEntry;
  ColourPair privateText;
  ColourPair privateBack;
  host::COLORREF defaultTextColor = kPaletteBlack;
  host::COLORREF defaultBackColor = kPaletteWhite;
  ColourStack textStack;
  ColourStack backStack;
  // The pen: made from `pen` by ApplyPen; `penHandle` is the pen this layer
  // selected (0: the DC holds a stock pen).
  host::LOGPEN pen{host::PS_SOLID, host::POINT{0, 0}, kPaletteBlack};
  host::HPEN penHandle = 0;
  bool penFollowsText = true;
  uint16_t penPattern = 0xFFFF;  // the word last given to SetPenPattern
  int32_t penX = 0, penY = 0;    // pen position for the relative lines
  uint8_t patternFill = 0;       // non-zero: DrawBox fills with pattern brushes
  uint16_t patternLineSelector = 0;  // bit 0 picks the dotted-line phase
  int32_t drawOption = 0;
  bool offscreenAllowed = true;  // editors clear it around some drawing
  // The platform's colour suppression switch: while set, the colour-record
  // setters of the form engine leave the device context alone.
  bool colorOutputSuppressed = false;
  // A print job draws: `dc` is the printer's context (printerDc) and no
  // window is current.
  bool printing = false;
  host::HDC printerDc = 0;
};

DrawingPort& Port();

// The port's free drawing option slot.
int32_t SetDrawOption(int32_t value);  // answers the previous value
int32_t GetDrawOption();

// The short waits (Delay, DelayMilliseconds) are platform/tick_clock.h.

// Tests: the port back to its start state (fonts stay cached).
void ResetDrawingPortForTesting();

}  // namespace orvandel

#include "platform/font_cache.h"
#include "platform/port_colours.h"
#include "platform/port_pen.h"
