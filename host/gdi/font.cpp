/*
 * Turns font requests into faces that can be measured and drawn, and answers the metric, width,
 * name and enumeration calls from them. Creating a font just stores the request; its first use
 * goes through RealizeFont, which looks for an equal request realised before and otherwise has
 * RealizeFace map the name, ask fontconfig for a file, open it with FreeType and work out the
 * heights. Glyph work is left to a strike, one per file and pixel size, which several faces may
 * share. The caches are process-wide statics without locks of their own, so the entry points take
 * the GDI mutex before reaching them.
 */
#include "host/gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "host/gdi/dc_state.h"
#include "host/kernel/text_encoding.h"

namespace host {
namespace {

// FreeType, fontconfig and every face opened, released together at exit
// (faces first).  Font objects that outlive it keep the metrics and glyphs
// measured so far; others measure as empty.
struct FontSystem {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  std::vector<FT_Face> faces;
  // Static, so that a strike can still read it after the font system itself has been destroyed.
  static inline bool closed = false;  // set at exit: glyphs are no longer loaded
  FontSystem() {
    // A failed start leaves null here; OpenFaceFile then opens nothing and every face is realised
    // without a file.
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
    config = FcInitLoadConfigAndFonts();
  }
  // The flag goes up before the faces go, so a later Load stops before it touches a freed face.
  // FreeType frees a face's size objects with the face, which is why strikes do not release
  // theirs.
  ~FontSystem() {
    closed = true;
    for (FT_Face f : faces) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
    if (config) FcConfigDestroy(config);
    FcFini();
  }
};

FontSystem& System() {
  static FontSystem system;
  return system;
}

FT_Library Library() { return System().library; }
FcConfig* Config() { return System().config; }

struct Alias {
  const char* name;
  const char* family;
};
// Read in two directions: MappedFamily turns a requested name into its family, and ListFamilies
// adds each name whose family is installed. Names compare without regard to case.
const Alias kAliases[] = {
    {"Arial", "Liberation Sans"},          {"MS Sans Serif", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},    {"System", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},   {"MS Shell Dlg 2", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},      {"Tahoma", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},      {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},        {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
};

struct Located {
  std::string family;
  std::string file;
  int index = 0;
};

// Asks fontconfig for the nearest scalable font, not an exact one, so the family written to out
// may differ from the one asked for. Answers true when the match names a file; the family may be
// filled in even when it does not.
bool Locate(const std::string& family, bool bold, bool italic, Located* out) {
  FcConfig* config = Config();
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have been applied to the pattern first: the
  // configuration's rules, then the defaults for whatever is still unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int index = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam) out->family = reinterpret_cast<char*>(fam);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  if (ok && file) out->file = reinterpret_cast<char*>(file);
  out->index = index;
  // The file and family strings belong to the match, so they are copied into out before it is
  // destroyed.
  FcPatternDestroy(match);
  return ok;
}

// Divides to the nearest whole number, halves away from zero, for a positive b; a zero b gives 0.
// Negative values are rounded by magnitude: 7/2 gives (7+1)/2 = 4 and -7/2 gives -4, where adding
// b/2 directly would give -3.
long RoundDiv(long a, long b) { return b ? (a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b)) : 0; }

}  // namespace

// Tries the mapped names first, then takes any other non-empty name as it stands, and looks at the
// pitch-and-family byte when the name is empty. The name is read with a length limit because the
// array may be full, with no terminating zero.
std::string MappedFamily(const LOGFONT& lf, bool* isAlias) {
  std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  if (isAlias) *isAlias = false;
  for (const Alias& a : kAliases)
    if (strcasecmp(a.name, name.c_str()) == 0) {
      if (isAlias) *isAlias = true;
      return a.family;
    }
  if (!name.empty()) return name;
  // The high four bits hold the family and the low two the pitch. Roman is tested first, so a
  // request for both roman and fixed pitch gets the serif family.
  BYTE family = lf.lfPitchAndFamily & 0xF0;
  if (family == FF_ROMAN) return "Liberation Serif";
  if (family == FF_MODERN || (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) return "Liberation Mono";
  return "Liberation Sans";
}

namespace {

// Fontconfig's answer for a family and style, asked once per process.
bool LocateOnce(const std::string& family, bool bold, bool italic, Located* out) {
  struct Answer {
    bool found = false;
    Located located;
  };
  static std::map<std::tuple<std::string, bool, bool>, Answer> answers;
  auto [it, added] = answers.try_emplace({family, bold, italic});
  // A new entry is filled once, and a failed search is remembered as well, so a missing family
  // does not cost another fontconfig match.
  if (added) it->second.found = Locate(family, bold, italic, &it->second.located);
  *out = it->second.located;
  return it->second.found;
}

// A font file, opened on first use and kept open (the font system closes
// it); null when it cannot be opened.
FT_Face OpenFaceFile(const std::string& file, int index) {
  static std::map<std::pair<std::string, int>, FT_Face> files;
  auto [it, added] = files.try_emplace({file, index}, nullptr);
  // The null entry stays when opening fails, so the file is not tried again. An opened face is
  // recorded in the font system, which owns it; the map and the strikes just borrow the pointer.
  if (added && Library()) {
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), file.c_str(), index, &face) == 0) {
      it->second = face;
      System().faces.push_back(face);
    }
  }
  return it->second;
}

}  // namespace

// One size of a font file: a FreeType size object of its own on the file's
// face, and the glyphs measured and rasterised at that size.
struct GlyphStrike {
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  std::array<int, 256> advance{};
  std::array<bool, 256> advanceKnown{};
  std::array<Glyph, 256> glyphs;
  std::array<bool, 256> inkKnown{};

  // Loads the hinted glyph into the face's slot, rasterised when `render`.
  bool Load(uint8_t byte, bool render) const {
    if (FontSystem::closed) return false;
    // All strikes of a file share one face, and the strike used last has left its size active.
    // Without this call the glyph would come out at that other size.
    if (size) FT_Activate_Size(size);
    // FreeType answers index 0 for a character the font lacks, so the font's missing-glyph shape
    // is loaded and measured in its place.
    FT_UInt index = FT_Get_Char_Index(face, Cp1252ToCodePoint(byte));
    FT_Int32 flags = FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | (render ? FT_LOAD_RENDER : 0);
    return FT_Load_Glyph(face, index, flags) == 0;
  }
  // The advance comes from the hinted outline; rasterising leaves it as it is.
  int Advance(uint8_t byte) {
    if (!advanceKnown[byte]) {
      // Marked before loading, so a glyph that fails to load keeps the advance 0 and is not tried
      // again.
      advanceKnown[byte] = true;
      // FreeType advances count 64ths of a pixel; adding 32 before the shift rounds to the nearest
      // pixel. 480 (7.5 pixels) gives 512 >> 6 = 8, and 479 gives 7.
      advance[byte] = Load(byte, false) ? int((face->glyph->advance.x + 32) >> 6) : 0;
    }
    return advance[byte];
  }
  const Glyph& Ink(uint8_t byte) {
    Glyph& g = glyphs[byte];
    if (inkKnown[byte]) return g;
    inkKnown[byte] = true;
    // The face has a single glyph slot that the next load overwrites, so everything needed is
    // copied out below before returning. The advance is taken from this same load if it was not
    // known yet.
    bool loaded = Load(byte, true);
    if (!advanceKnown[byte]) {
      advanceKnown[byte] = true;
      advance[byte] = loaded ? int((face->glyph->advance.x + 32) >> 6) : 0;
    }
    g.advance = advance[byte];
    // A glyph that failed to load keeps zero width and height and no ink, so there is nothing to
    // draw.
    if (!loaded) return g;
    FT_GlyphSlot slot = face->glyph;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(slot->bitmap.width);
    g.height = int(slot->bitmap.rows);
    g.ink.assign(size_t(g.width) * size_t(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
      // Rows are stepped by the bitmap's pitch in bytes, which can differ from the width: a
      // monochrome row packs eight pixels to a byte and may be padded.
      const uint8_t* row = slot->bitmap.buffer + long(y) * slot->bitmap.pitch;
      for (int x = 0; x < g.width; ++x) {
        // Monochrome pixels are packed with the leftmost in the highest bit: x = 10 is in byte 1,
        // shifted right by 7 - 2 = 5. In other bitmaps each pixel is a byte and counts as ink from
        // 128 up.
        bool on = slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1) : row[x] >= 128;
        g.ink[size_t(y) * size_t(g.width) + size_t(x)] = on ? 1 : 0;
      }
    }
    return g;
  }
};

namespace {

// The strike of a font file at a pixel size (width 0: the height), made on
// first use and kept.
std::shared_ptr<GlyphStrike> StrikeOf(FT_Face face, const std::string& file, int index, long ppemX, long ppem) {
  using StrikeKey = std::tuple<std::string, int, long, long>;
  static std::map<StrikeKey, std::shared_ptr<GlyphStrike>> strikes;
  // Settled before the key is built, so a width of 0 and a width equal to the height find the same
  // strike.
  if (ppemX == 0) ppemX = ppem;
  std::shared_ptr<GlyphStrike>& strike = strikes[StrikeKey{file, index, ppemX, ppem}];
  if (!strike) {
    strike = std::make_shared<GlyphStrike>();
    strike->face = face;
    // FT_Set_Pixel_Sizes changes whichever size is active on the face, and a new size is not
    // active by itself. It must be activated first, or the call would resize another strike's
    // glyphs.
    if (FT_New_Size(face, &strike->size) == 0) FT_Activate_Size(strike->size);
    else strike->size = nullptr;
    FT_Set_Pixel_Sizes(face, FT_UInt(ppemX), FT_UInt(ppem));
  }
  return strike;
}

}  // namespace

FontFace::~FontFace() = default;  // the font system closes the faces

int FontFace::AdvanceOf(uint8_t byte) {
  if (strike_) return strike_->Advance(byte);
  // Without a font file the characters measured for the face's widths
  // advance by nothing, the others by the average width.
  return byte < 0x20 || byte == 0x7F ? metrics_.tmAveCharWidth : 0;
}

// With a strike, the reference is to the strike's own entry and stays good. Without one it is to a
// single member that the next call on this face overwrites, so use it before asking for another
// glyph.
const Glyph& FontFace::GlyphOf(uint8_t byte) {
  if (strike_) return strike_->Ink(byte);
  blank_ = Glyph{};
  blank_.advance = AdvanceOf(byte);
  return blank_;
}

// Averages 27 advances, 'a' to 'z' and the space: a sum of 200 gives (200 + 13) / 27 = 7.
// RealizeFace may set the average itself, and the flag then keeps that value from being measured
// over.
LONG FontFace::AverageCharWidth() {
  if (!averageKnown_) {
    averageKnown_ = true;
    long sum = 0, n = 0;
    for (int c = 'a'; c <= 'z'; ++c) {
      sum += AdvanceOf(uint8_t(c));
      ++n;
    }
    sum += AdvanceOf(' ');
    ++n;
    metrics_.tmAveCharWidth = LONG(RoundDiv(sum, n));
  }
  return metrics_.tmAveCharWidth;
}

// The average is settled first because a face without a strike uses it as its widest advance too.
const TEXTMETRIC& FontFace::Metrics() {
  AverageCharWidth();
  if (!maxKnown_) {
    maxKnown_ = true;
    int widest = 0;
    // The counter is an int because a byte would wrap after 0xFF and the loop would not end.
    for (int c = 0x20; c <= 0xFF; ++c)
      if (c != 0x7F || maxCountsDel_) widest = std::max(widest, AdvanceOf(uint8_t(c)));
    metrics_.tmMaxCharWidth = strike_ ? widest : metrics_.tmAveCharWidth;
  }
  return metrics_;
}

namespace {
// Atomic, so that tests can read the count without taking the GDI mutex.
std::atomic<int> faceRequests{0};
}  // namespace

int FaceRequestsForTesting() { return faceRequests.load(); }

// Builds a face in a fixed order: name to family, family to file, file to design-unit heights,
// then pixel size, strike and width. If no file can be found or opened it still answers a face,
// with heights from built-in proportions and no strike.
std::shared_ptr<FontFace> RealizeFace(const LOGFONT& lf) {
  auto f = std::make_shared<FontFace>();
  bool alias = false;
  std::string family = MappedFamily(lf, &alias);
  bool bold = lf.lfWeight >= FW_SEMIBOLD;
  bool italic = lf.lfItalic != 0;
  Located loc;
  bool found = LocateOnce(family, bold, italic, &loc);
  std::string requested(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  f->family = found ? loc.family : family;
  // A mapped name is answered as it was asked for, so "Arial" stays "Arial" although Liberation
  // Sans is drawn. Other names answer with the family really found.
  f->requestedFace = alias ? requested : f->family;
  f->underline = lf.lfUnderline != 0;
  f->strikeOut = lf.lfStrikeOut != 0;
  TEXTMETRIC& tm = f->metrics_;
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmItalic = italic;
  tm.tmUnderlined = f->underline;
  tm.tmStruckOut = f->strikeOut;
  tm.tmCharSet = ANSI_CHARSET;
  tm.tmFirstChar = 0x1E;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  FT_Face face = found ? OpenFaceFile(loc.file, loc.index) : nullptr;
  if (face) {
    f->file = loc.file;
    f->faceIndex = loc.index;
  }
  long upem = face ? face->units_per_EM : 2048;
  // These figures stand in when there is no file. FreeType gives the descender as a negative
  // number, so it is negated to make a depth.
  long winA = face ? face->ascender : 1854, winD = face ? -face->descender : 434, gap = 0;
  if (face) {
    // FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone does
    // not mean its values can be used.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
      winA = os2->usWinAscent;
      winD = os2->usWinDescent;
    }
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)))
      gap = std::max<long>(0, hhea->Line_Gap + hhea->Ascender - hhea->Descender - winA - winD);
  }
  if (upem <= 0) upem = 2048;
  // The sum is a divisor below, so it must be positive.
  if (winA + winD <= 0) winA = upem, winD = 0;
  long height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
  long ppem, ascent, descent;
  if (height > 0) {
    // The requested cell is shared out in the font's proportions. With 2048 units, 1854 above and
    // 434 below, a height of 16 gives ppem 33912 / 2288 = 14 and ascent 30808 / 2288 = 13.
    ppem = std::max<long>(1, RoundDiv(height * upem, winA + winD));
    ascent = RoundDiv(height * winA, winA + winD);
    // Taken as the remainder, so ascent and descent add up to exactly the requested height;
    // rounding both could miss it by a pixel.
    descent = height - ascent;
  } else {
    // Here the em size is given and the cell follows from it. With the same proportions -16 gives
    // ppem 16, ascent 14 and descent 3: a cell of 17 with internal leading 1.
    ppem = std::max<long>(1, -height);
    ascent = RoundDiv(winA * ppem, upem);
    descent = RoundDiv(winD * ppem, upem);
  }
  f->ppem = int(ppem);
  tm.tmAscent = LONG(ascent);
  tm.tmDescent = LONG(descent);
  tm.tmHeight = LONG(ascent + descent);
  tm.tmInternalLeading = LONG(std::max<long>(0, ascent + descent - ppem));
  tm.tmExternalLeading = LONG(RoundDiv(gap * ppem, upem));
  if (!face) {
    tm.tmAveCharWidth = std::max<LONG>(1, LONG(ppem / 2));
    // Keeps AverageCharWidth from replacing this half-em estimate with a measurement, as there are
    // no glyphs to measure.
    f->averageKnown_ = true;
    return f;
  }
  f->strike_ = StrikeOf(face, loc.file, loc.index, 0, ppem);
  f->trueType = FT_IS_SFNT(face);
  bool fixed = FT_IS_FIXED_WIDTH(face);
  // The pitch bit is set for variable pitch, as on the platform.
  BYTE familyBits = lf.lfPitchAndFamily & 0xF0;
  // Family bits in the request win. Otherwise they follow from the pitch and from "Serif" in the
  // mapped name, not in the name of the family fontconfig found.
  if (!familyBits) familyBits = fixed ? FF_MODERN : (family.find("Serif") != std::string::npos ? FF_ROMAN : FF_SWISS);
  tm.tmPitchAndFamily = BYTE(familyBits | (fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE);
  long ul = face->underline_position, ut = face->underline_thickness;
  // The font gives the position as negative below the baseline, in design units; the sign is
  // turned so that positive is down. A position of -200 at ppem 16 and 2048 units gives 2 pixels.
  // At least 1 keeps the line off the baseline.
  f->underlinePosition = int(std::max<long>(1, RoundDiv(-ul * ppem, upem)));
  f->underlineThickness = int(std::max<long>(1, RoundDiv(ut * ppem, upem)));
  // A requested average width scales the glyphs horizontally.
  if (lf.lfWidth > 0) {
    // Must be measured while the strike is still the natural one, as the scale is relative to it.
    // With ppem 15, natural width 7 and requested width 9, ppemX is (135 + 3) / 7 = 19.
    LONG natural = f->AverageCharWidth();
    if (natural > 0 && lf.lfWidth != natural) {
      long ppemX = std::max<long>(1, RoundDiv(ppem * lf.lfWidth, natural));
      f->strike_ = StrikeOf(face, loc.file, loc.index, ppemX, ppem);
      // The average is already marked known, so the requested width is what the metrics report
      // from here on, even if the scaled glyphs average slightly differently.
      tm.tmAveCharWidth = lf.lfWidth;
      f->maxCountsDel_ = true;
    }
  }
  return f;
}

namespace {

using FaceKey = std::tuple<std::string, LONG, LONG, LONG, BYTE, BYTE, BYTE, BYTE>;

// Holds a share of every face realised through RealizeFont, and entries are not removed, so a
// reference to a face outlives the font object it was made for.
std::map<FaceKey, std::shared_ptr<FontFace>>& FaceCache() {
  static std::map<FaceKey, std::shared_ptr<FontFace>> cache;
  return cache;
}

}  // namespace

// Uses the face kept in the font object, else one cached for an equal request, else a new one, and
// stores it in the object for the next call. The request count goes up in all three cases.
FontFace& RealizeFont(FontObject& font) {
  faceRequests.fetch_add(1, std::memory_order_relaxed);
  if (font.face) return *font.face;
  const LOGFONT& lf = font.font;
  std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Made of the request fields that RealizeFace reads; a further field used there must be added
  // here, or differing requests would share a face. Weight 0 counts as 400, and everything from
  // semibold up as 700.
  FaceKey key{name, lf.lfHeight, lf.lfWidth, lf.lfWeight >= FW_SEMIBOLD ? 700 : (lf.lfWeight ? lf.lfWeight : 400),
              lf.lfItalic ? 1 : 0, lf.lfUnderline ? 1 : 0, lf.lfStrikeOut ? 1 : 0, lf.lfPitchAndFamily};
  auto& cache = FaceCache();
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, RealizeFace(lf)).first;
  font.face = it->second;
  return *font.face;
}

namespace {
std::atomic<int> failingFontWeight{0};
}  // namespace

void SetFailingFontWeightForTesting(int weight) { failingFontWeight.store(weight); }

// Stores a copy of the request and opens no font file, so a name that is not installed still gets
// a handle. Answers 0 for a null request or when the test threshold is set and reached.
HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return 0;
  const int failing = failingFontWeight.load();
  if (failing > 0 && lf->lfWeight >= failing) return 0;
  GdiLock lock(GdiMutex());
  auto f = std::make_shared<FontObject>();
  f->font = *lf;
  // Ends the name whatever the caller left in the array, cutting one that fills it. CreateFont
  // relies on this, since strncpy adds no zero when the name takes up its whole limit.
  f->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return AddGdiObject(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // The flags are tested before they are narrowed: 0x100 cast straight to a byte would turn into
  // 0.
  lf.lfItalic = BYTE(italic ? 1 : 0);
  lf.lfUnderline = BYTE(underline ? 1 : 0);
  lf.lfStrikeOut = BYTE(strikeOut ? 1 : 0);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

namespace {
// Call with the GDI mutex held. Null means an unknown DC or one with no font object; otherwise the
// font is realised if need be, and the face cache keeps the pointer good.
FontFace* DcFace(HDC hdc) {
  auto dc = LookupDc(hdc);
  if (!dc || !dc->state.font.object) return nullptr;
  return &RealizeFont(*dc->state.font.object);
}
}  // namespace

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* out) {
  GdiLock lock(GdiMutex());
  FontFace* f = DcFace(hdc);
  if (!f || !out) return FALSE;
  *out = f->Metrics();
  return TRUE;
}

BOOL GetFontHeights(HDC hdc, FontHeights* out) {
  GdiLock lock(GdiMutex());
  FontFace* f = DcFace(hdc);
  if (!f || !out) return FALSE;
  const TEXTMETRIC& tm = f->LineMetrics();
  *out = FontHeights{tm.tmHeight, tm.tmAscent, tm.tmDescent, tm.tmInternalLeading, tm.tmExternalLeading};
  return TRUE;
}

LONG GetAverageCharWidth(HDC hdc) {
  GdiLock lock(GdiMutex());
  FontFace* f = DcFace(hdc);
  return f ? f->AverageCharWidth() : 0;
}

int GetTextFace(HDC hdc, int size, char* out) {
  GdiLock lock(GdiMutex());
  FontFace* f = DcFace(hdc);
  if (!f) return 0;
  const std::string& name = f->requestedFace;
  if (!out) return int(name.size()) + 1;
  // Also protects the next line, where size - 1 would become a huge unsigned number for a size of
  // 0.
  if (size <= 0) return 0;
  // Leaves room for the zero: size 6 with "Liberation Sans" copies "Liber" and answers 5.
  size_t n = std::min(name.size(), size_t(size - 1));
  std::memcpy(out, name.data(), n);
  out[n] = 0;
  return int(n);
}

// The range includes both ends, so widths needs room for last - first + 1 values. Codes above 0xFF
// have no glyph here and get 0.
BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, int* widths) {
  if (!widths || last < first) return FALSE;
  GdiLock lock(GdiMutex());
  FontFace* f = DcFace(hdc);
  if (!f) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = c <= 0xFF ? f->AdvanceOf(uint8_t(c)) : 0;
  return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths) { return GetCharWidth32(hdc, first, last, widths); }

namespace {

// The installed scalable families (with the mapped names of those that are
// there) and, when `styles` is given, the styles of each.  GDI lock held.
void ListFamilies(std::set<std::string>* families, std::map<std::string, std::set<std::string>>* styles) {
  if (FcConfig* config = Config()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig lists each distinct combination of the named properties, so leaving out the style
    // gives shorter results when just names are wanted.
    FcObjectSet* os = styles ? FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr) : FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(config, pattern, os);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcChar8* fam = nullptr;
      FcChar8* style = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch || !fam) continue;
      std::string name = reinterpret_cast<char*>(fam);
      // A longer name would not fit a LOGFONT with its terminating zero, so it could not be
      // requested back unchanged.
      if (name.size() >= size_t(LF_FACESIZE)) continue;
      families->insert(name);
      if (styles && FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) == FcResultMatch && style)
        (*styles)[name].insert(reinterpret_cast<char*>(style));
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pattern);
  }
  // Runs after the installed families are in the set, because a mapped name is listed only if its
  // target is there. It takes over the target's styles, as that is the family it will be drawn
  // with.
  for (const Alias& a : kAliases)
    if (families->count(a.family)) {
      families->insert(a.name);
      if (styles) (*styles)[a.name] = (*styles)[a.family];
    }
}

}  // namespace

std::vector<std::string> InstalledFontFamilies() {
  GdiLock lock(GdiMutex());
  // The configuration is loaded once per process: so is the list.
  static const std::vector<std::string> names = [] {
    std::set<std::string> families;
    ListFamilies(&families, nullptr);
    return std::vector<std::string>(families.begin(), families.end());
  }();
  return names;
}

// Works in two stages: the whole list is gathered under the GDI mutex, then the callbacks are made
// from that private copy. A null DC is accepted, but any other handle must be a known one, or the
// answer is 0.
int EnumFontFamilies(HDC hdc, const char* family, FONTENUMPROC proc, LPARAM data) {
  if (!proc) return 0;
  struct Entry {
    std::string name;
    std::string style;
    LOGFONT lf;
  };
  std::vector<Entry> entries;
  {
    GdiLock lock(GdiMutex());
    if (!LookupDc(hdc) && hdc) return 0;
    std::set<std::string> families;
    std::map<std::string, std::set<std::string>> styles;
    ListFamilies(&families, family ? &styles : nullptr);
    auto add = [&](const std::string& name, const std::string& style) {
      Entry e{name, style, LOGFONT{}};
      std::strncpy(e.lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
      e.lf.lfHeight = 16;
      e.lf.lfWeight = style.find("Bold") != std::string::npos ? FW_BOLD : FW_NORMAL;
      e.lf.lfItalic = style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos;
      e.lf.lfOutPrecision = OUT_STRING_PRECIS;
      e.lf.lfClipPrecision = 2;
      e.lf.lfQuality = DRAFT_QUALITY;
      entries.push_back(e);
    };
    if (!family) {
      // Listing all families gives one entry per name, whatever styles it has.
      for (const std::string& name : families) add(name, "Regular");
    } else {
      for (const std::string& name : families)
        if (strcasecmp(name.c_str(), family) == 0) {
          for (const std::string& style : styles[name]) add(name, style);
          if (styles[name].empty()) add(name, "Regular");
        }
    }
    for (Entry& e : entries) {
      FontObject temp;
      temp.font = e.lf;
      FontFace& face = RealizeFont(temp);
      // The metrics bit TMPF_FIXED_PITCH is set for variable pitch, so the test reads the other
      // way round from its name.
      e.lf.lfPitchAndFamily = BYTE((face.PitchAndFamily() & 0xF0) |
                                   ((face.PitchAndFamily() & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
    }
  }
  // The callbacks run without the drawing lock.
  int result = 1;
  for (const Entry& e : entries) {
    ENUMLOGFONT elf;
    elf.elfLogFont = e.lf;
    std::strncpy(elf.elfFullName, (e.name + (e.style == "Regular" ? "" : " " + e.style)).c_str(), LF_FULLFACESIZE - 1);
    std::strncpy(elf.elfStyle, e.style.c_str(), LF_FACESIZE - 1);
    NEWTEXTMETRIC ntm;
    {
      // Held just while the metrics are filled in and released before proc is called, so a
      // callback can make GDI calls of its own.
      GdiLock lock(GdiMutex());
      FontObject temp;
      temp.font = e.lf;
      FontFace& face = RealizeFont(temp);
      static_cast<TEXTMETRIC&>(ntm) = face.Metrics();
      ntm.ntmSizeEM = UINT(face.ppem);
      ntm.ntmCellHeight = UINT(face.Height());
      ntm.ntmAvgWidth = UINT(face.AverageCharWidth());
      // A plain face gets 0x40, an italic one 0x1, a bold one 0x20 and a bold italic one 0x21.
      ntm.ntmFlags = (e.lf.lfItalic ? 0x1 : 0) | (e.lf.lfWeight >= FW_BOLD ? 0x20 : 0) |
                     (!e.lf.lfItalic && e.lf.lfWeight < FW_BOLD ? 0x40 : 0);
    }
    result = proc(&elf, &ntm, TRUETYPE_FONTTYPE, data);
    // A zero from the callback ends the listing and becomes the answer. When nothing matched, no
    // callback runs and the answer is the initial 1.
    if (!result) break;
  }
  return result;
}

}  // namespace host
