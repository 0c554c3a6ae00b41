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
// and pixels are the same on every run with a given font package.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/gdi/gdi_types.h"

namespace host {

struct Glyph {
  bool loaded = false;
  int advance = 0;
  int left = 0;  // bitmap offset from the pen position
  int top = 0;   // bitmap top above the baseline
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;  // width x height, 1 = ink
};

struct FontFace {
  std::string requestedFace;  // as GetTextFace answers
  std::string family;         // the family actually used
  std::string file;
  int faceIndex = 0;
  TEXTMETRIC metrics;
  int ppem = 0;
  int underlinePosition = 0;  // pixels below the baseline
  int underlineThickness = 1;
  bool underline = false;
  bool strikeOut = false;
  bool trueType = true;
  void* ftFace = nullptr;  // FT_Face
  std::array<Glyph, 256> glyphs;
  ~FontFace();
  const Glyph& GlyphOf(uint8_t byte);  // call with the GDI lock held
};

// The face of a font object, realised on first use (GDI lock held).
struct FontObject;
FontFace& RealizeFont(FontObject& font);

// The family fontconfig uses for a request, and whether the name is one of
// the program's mapped names.
std::string MappedFamily(const LOGFONT& font, bool* isAlias);

HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* face);

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* out);
// Copies the face name of the DC's font; answers the characters copied
// (without the terminating zero), or the length plus one when out is null.
int GetTextFace(HDC dc, int size, char* out);
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, int* widths);
BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths);

// Lists the installed families (family null) or the styles of one family;
// the mapped names are listed as well.  Answers the last callback's value.
int EnumFontFamilies(HDC dc, const char* family, FONTENUMPROC proc, LPARAM data);

}  // namespace host
