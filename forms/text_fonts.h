// Fonts and text measurement: the measuring device context, the table of
// eight fixed measuring fonts, the cache of fonts made from a
// `FontDescription` for the score's texts, text bounds relative to an
// alignment point and the baseline, and text output through the measuring
// bitmap.  User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/gdi/font.h"
#include "host/gdi/gdi_types.h"

namespace orvandel {

// A score text's font: font list index, alignment 0-7, size in pixels and
// face bits (1 bold, 2 italic, 4 underline).
struct FontDescription {
  int16_t fontIndex = 0;
  int16_t alignment = 0;
  int16_t size = 0;
  int16_t face = 0;
  bool operator==(const FontDescription&) const = default;
};
inline constexpr int16_t kFaceBold = 1;
inline constexpr int16_t kFaceItalic = 2;
inline constexpr int16_t kFaceUnderline = 4;

// The measuring context: a memory context compatible with the screen with
// a bitmap of the screen's size; made on first use, 0 when it cannot be.
host::HDC GetMeasuringDC();

inline constexpr int kFontTableSlots = 8;
inline constexpr int kFontWidthEntries = 64;
struct FontTableSlot {
  host::HFONT font = 0;
  // Its line's heights; its widths are the ones below (the widest
  // character, which only a measure of every character gives, is not asked).
  host::FontHeights heights{};
  int charWidth = 0;   // the width of "XXXXXXXW" / 8
  int charHeight = 0;  // the height of that text
  uint32_t widths[kFontWidthEntries] = {};  // the character width in both halves
  bool stock = false;  // the system font standing in for one that failed
};
// Makes the eight fonts (each with the exact face check, then any font of
// that size; a slot that fails leaves the rest alone), measures them and
// sets the local menu line height from slot 2.
void InitFontTable();
const FontTableSlot& FontTableEntry(int slot);
// The request as a font; with `checkFace` only when the face selected is the
// one asked for (without regard to case, over 32 characters).  0 otherwise.
host::HFONT CreateFontExact(host::HDC dc, const host::LOGFONT& request, bool checkFace);
// Deletes the table's fonts (each handle once), the font cache and the
// measuring context with its base context and bitmap.
void FreeAllFonts();

// The request for a description: the face of its font list index (at most
// 31 characters), height -size, weight 700 for bold else the default,
// italic, underline, TrueType precision, proof quality.
void FillFontRequest(host::LOGFONT* request, const FontDescription& description);
// The description of a request (alignment 0); answers its font list index.
int FontDescriptionFromRequest(FontDescription* description, const host::LOGFONT& request);
// The cached font of a description, made when missing (bold that cannot be
// made is made at the default weight); 0 when no font can be made.
host::HFONT GetFontHandle(const FontDescription& description);
// Selects the description's font into the measuring context (when it is not
// the one selected) and takes its alignment kind; answers the font.
host::HFONT SelectCachedFont(const FontDescription& description);
// The request the cached font of a description was made from; false (and
// nothing made) when no font of the description is cached.
bool FindCachedFontRequest(const FontDescription& description, host::LOGFONT* request);
// Deletes the cached fonts and forgets the selected one.
void FreeTextFontCache();
size_t TextFontCacheSize();

struct TextBounds {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// The alignment kind of an alignment code: 0 left (0, 3, 6), 1 centre (1,
// 4), 2 right (2, 5, 7).
int AlignmentKind(int alignment);
// Bounds with the selected font: top -ascent, bottom height - ascent, left
// and right by the alignment kind.
void MeasureText(const char* text, int length, TextBounds* bounds);
void MeasureTextInFont(const FontDescription& description, const char* text, int length, TextBounds* bounds);
// With the description (or the font already selected): nothing without a
// text or bounds; answers 1.
int MeasureTextBounds(const char* text, const FontDescription* description, TextBounds* bounds);
// Draws the text with its alignment point at (x, y) on the baseline: on a
// printer directly, on the screen through the measuring bitmap ANDed onto
// the port (inverted when the port's mix mode is the inverting one).
void DrawTextWithFont(int x, int y, const char* text, const FontDescription& description);

}  // namespace orvandel
