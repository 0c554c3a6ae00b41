// Fonts: LOGFONT requests realised with fontconfig and FreeType.
//
// Face names map as the program expects: "Arial", "MS Sans Serif", "Small
// Fonts", "System" (and the other sans-serif names) to Liberation Sans,
// "Times New Roman" to Liberation Serif, "Courier New" to Liberation Mono; an
// empty name chooses by the pitch-and-family byte.  Other names go to
// fontconfig; a substitute answers with its own family name, so an exact face
// check sees the substitution.  A positive height is the cell height (ascent
// plus descent), a negative one the character height (em size), 0 a 16-pixel
// cell.  Glyphs are rendered monochrome with FreeType's hinting, so metrics
// and pixels are the same on every run with a given font package.  A font
// is realised on its first use, and its glyphs are measured and rasterised
// when first needed (see FontFace).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/gdi/gdi_types.h"

namespace host {

struct Glyph {
  int advance = 0;
  int left = 0;  // bitmap offset from the pen position
  int top = 0;   // bitmap top above the baseline
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;  // width x height, 1 = ink
};

// The glyphs of one font file at one pixel size, shared by every face that
// asks for that size (faces differing only in underline, strike-out or
// requested name draw the same glyphs).  Defined in font.cpp.
struct GlyphStrike;

// A realised font.  Its heights and flags are known from the font file's
// tables; what needs glyphs is measured when first asked: the advance of a
// character (its glyph hinted, not rasterised), the ink of a character (on
// its first draw) and the average and widest advances of the set (on the
// first full metrics request).  The values are the same whenever they are
// asked.  Every member is used with the drawing lock held.
struct FontFace {
  std::string requestedFace;  // as GetTextFace answers
  std::string family;         // the family actually used
  std::string file;
  int faceIndex = 0;
  int ppem = 0;
  int underlinePosition = 0;  // pixels below the baseline
  int underlineThickness = 1;
  bool underline = false;
  bool strikeOut = false;
  bool trueType = true;
  ~FontFace();
  // Every field, the width fields measured on the first call.
  const TEXTMETRIC& Metrics();
  // The fields that need no glyph (heights, leadings, weight, flags); the
  // width fields are to be read from Metrics().
  const TEXTMETRIC& LineMetrics() const { return metrics_; }
  LONG Height() const { return metrics_.tmHeight; }
  LONG Ascent() const { return metrics_.tmAscent; }
  BYTE PitchAndFamily() const { return metrics_.tmPitchAndFamily; }
  // The average advance (the lower-case letters and the space), measured
  // on first use without measuring the rest of the set.
  LONG AverageCharWidth();
  int AdvanceOf(uint8_t byte);
  const Glyph& GlyphOf(uint8_t byte);  // with its ink

 private:
  friend std::shared_ptr<FontFace> RealizeFace(const LOGFONT& font);
  TEXTMETRIC metrics_;
  bool averageKnown_ = false;
  bool maxKnown_ = false;
  // Whether the widest advance counts 0x7F: a face scaled to a requested
  // average width measures 0x20-0xFF, one at its natural width leaves 0x7F
  // out.
  bool maxCountsDel_ = false;
  std::shared_ptr<GlyphStrike> strike_;  // null without a font file
  Glyph blank_;                          // what GlyphOf answers without one
};

// The face of a font object, realised on first use (GDI lock held).
struct FontObject;
FontFace& RealizeFont(FontObject& font);

// The family fontconfig uses for a request, and whether the name is one of
// the program's mapped names.
std::string MappedFamily(const LOGFONT& font, bool* isAlias);

HFONT CreateFontIndirect(const LOGFONT* font);
// Tests: requests of this weight or more fail (0 switches it off), as a
// system without a bold form of a face answers.
void SetFailingFontWeightForTesting(int weight);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* face);

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* out);
// The line metrics of the DC's font, the same values as GetTextMetrics
// gives, without measuring the glyphs that the width fields need (the
// widest advance measures the whole character set).  FALSE without a DC.
struct FontHeights {
  LONG height = 0;  // tmHeight: ascent plus descent
  LONG ascent = 0;
  LONG descent = 0;
  LONG internalLeading = 0;
  LONG externalLeading = 0;
};
BOOL GetFontHeights(HDC dc, FontHeights* out);
// tmAveCharWidth of the DC's font, measuring only the characters it
// averages; 0 without a DC.
LONG GetAverageCharWidth(HDC dc);
// Copies the face name of the DC's font; answers the characters copied
// (without the terminating zero), or the length plus one when out is null.
int GetTextFace(HDC dc, int size, char* out);
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, int* widths);
BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths);

// Lists the installed families (family null) or the styles of one family;
// the mapped names are listed as well.  Answers the last callback's value.
int EnumFontFamilies(HDC dc, const char* family, FONTENUMPROC proc, LPARAM data);
// ENTRY POINT: the names EnumFontFamilies lists for all families (family
// null), in its order, without realising or measuring any face: a list of
// names needs no more, and a start-up that measured every installed family
// would grow with the fonts installed.  Every name listed is of a scalable
// (TrueType-class) font.
std::vector<std::string> InstalledFontFamilies();
// Tests: how many times a font's face was asked for so far (realised, or
// found among those realised before).
int FaceRequestsForTesting();

}  // namespace host
