/*
 * Keeps two sets of GDI fonts, a fixed table of slots filled by InitFontTable and a cache of fonts
 * made on demand from a FontDescription, and measures and draws text with the cached ones. Both
 * share one memory device context, made on first use, whose selected font and alignment kind carry
 * over from SelectCachedFont to later MeasureText calls. Drawing renders into that context's
 * bitmap and combines the result with the port, while a raster printer receives the text directly.
 * FreeAllFonts releases the cache, the slots and the context in that order, since a selected GDI
 * object must be deselected before it is deleted.
 */
#include "forms/text_fonts.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "forms/editor_frame.h"
#include "forms/font_list.h"
#include "host/gdi.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

struct TextFontRequest {
  const char* face;
  int height;  // negative: character height; positive: cell height
  int weight;
  uint8_t precision;
  uint8_t family;
};
// The position in this list is the slot number; InitFontTable takes the menu line height from slot
// 2, so reordering the rows changes more than the fonts. A weight of 0 leaves the weight to GDI.
constexpr TextFontRequest kTextFontTable[kFontTableSlots] = {
    {"Small Fonts", -9, 0, host::OUT_RASTER_PRECIS, host::FF_SWISS},
    {"MS Sans Serif", -11, 600, host::OUT_RASTER_PRECIS, host::FF_SWISS},
    {"MS Sans Serif", -13, 600, host::OUT_RASTER_PRECIS, host::FF_SWISS},
    {"Small Fonts", -9, 0, host::OUT_RASTER_PRECIS, host::FF_SWISS},
    {"System", 16, 0, host::OUT_RASTER_PRECIS, host::FF_SWISS},
    {"System", 20, 0, host::OUT_RASTER_PRECIS, host::FF_SWISS},
    {"System", -13, 0, host::OUT_RASTER_PRECIS, host::FF_SWISS},
    {"Times New Roman", 16, 0, host::OUT_TT_PRECIS, host::FF_ROMAN},
};

// One cache entry, which owns its font handle unless `stock` is set. The description is the search
// key; the request is kept as finally used, so its weight may be 0 for a bold description whose
// first creation failed.
struct CachedTextFont {
  host::HFONT font = 0;
  bool stock = false;  // the fallback: the system font, never deleted
  host::LOGFONT request{};
  FontDescription description{};
  host::FontHeights heights{};
};

struct TextFontState {
  host::HDC baseDC = 0;
  host::HDC measuringDC = 0;
  host::HBITMAP measuringBitmap = 0;
  // The objects the measuring context held before ours; they are selected back before our bitmap
  // and fonts are deleted.
  host::HGDIOBJ previousBitmap = 0;
  host::HGDIOBJ previousFont = 0;
  std::array<FontTableSlot, kFontTableSlots> table{};
  std::vector<std::unique_ptr<CachedTextFont>> cache;  // the latest first
  // Points into a record owned by `cache`. Insertions move only the unique_ptrs, so it stays valid
  // until the cache is cleared, where it must be reset.
  const CachedTextFont* selected = nullptr;
  int alignmentKind = 0;
};

TextFontState& TF() {
  static TextFontState state;
  return state;
}

void CopyFaceName(host::LOGFONT* request, const char* face) {
  std::memset(request->lfFaceName, 0, sizeof(request->lfFaceName));
  if (face) std::strncpy(request->lfFaceName, face, sizeof(request->lfFaceName) - 1);
}

// Selects a font into the measuring context, remembering the context's own
// font the first time.
void SelectIntoMeasuring(host::HDC dc, host::HFONT font) {
  host::HGDIOBJ previous = host::SelectObject(dc, font);
  if (!TF().previousFont) TF().previousFont = previous;
}

CachedTextFont* FindCachedFont(const FontDescription& d) {
  for (auto& record : TF().cache)
    if (record->description == d) return record.get();
  return nullptr;
}

CachedTextFont* CreateCachedFont(const FontDescription& d) {
  auto record = std::make_unique<CachedTextFont>();
  FillFontRequest(&record->request, d);
  record->description = d;
  record->font = host::CreateFontIndirect(&record->request);
  if (!record->font) {
    // Only the weight is relaxed for the second attempt; face, size, italic and underline stay as
    // asked.
    record->request.lfWeight = 0;  // the default weight
    record->font = host::CreateFontIndirect(&record->request);
  }
  if (!record->font) {
    // Never a null font in use: the system font stands in.
    record->font = static_cast<host::HFONT>(host::GetStockObject(host::SYSTEM_FONT));
    record->stock = true;
  }
  if (!record->font) return nullptr;
  // Without a measuring context the heights stay zero and the font is still cached.
  if (host::HDC dc = GetMeasuringDC()) {
    host::HGDIOBJ previous = host::SelectObject(dc, record->font);
    host::GetFontHeights(dc, &record->heights);
    host::SelectObject(dc, previous);
  }
  TF().cache.insert(TF().cache.begin(), std::move(record));
  return TF().cache.front().get();
}

CachedTextFont* FindOrCreateFont(const FontDescription& d) {
  if (CachedTextFont* found = FindCachedFont(d)) return found;
  return CreateCachedFont(d);
}

}  // namespace

// Looks only at fonts already cached and creates none; on a miss `request` is left unchanged.
bool FindCachedFontRequest(const FontDescription& d, host::LOGFONT* request) {
  const CachedTextFont* found = FindCachedFont(d);
  if (!found || !request) return false;
  *request = found->request;
  return true;
}

// Builds the context on first use and answers 0 on failure. The state takes the context only once
// its bitmap exists, so a failed call can be repeated; a base context already made is kept for
// that next try.
host::HDC GetMeasuringDC() {
  TextFontState& s = TF();
  if (s.measuringDC) return s.measuringDC;
  if (!s.baseDC) s.baseDC = host::CreateCompatibleDC(0);
  if (!s.baseDC) return 0;
  host::HDC dc = host::CreateCompatibleDC(s.baseDC);
  if (!dc) return 0;
  const int w = host::GetDeviceCaps(s.baseDC, host::HORZRES), h = host::GetDeviceCaps(s.baseDC, host::VERTRES);
  const int bits = std::max(host::GetDeviceCaps(s.baseDC, host::BITSPIXEL), 8);
  // A new memory context holds a 1 by 1 monochrome bitmap, too small to draw text in, so one of
  // the device's resolution with at least 8 bits per pixel replaces it.
  host::HBITMAP bitmap = host::CreateBitmap(std::max(w, 1), std::max(h, 1), 1, static_cast<host::UINT>(bits), nullptr);
  if (!bitmap) {
    host::DeleteDC(dc);
    return 0;
  }
  s.previousBitmap = host::SelectObject(dc, bitmap);
  s.measuringDC = dc;
  s.measuringBitmap = bitmap;
  return dc;
}

// GDI's font mapper substitutes another face when the requested one is absent, and creation still
// succeeds. With `checkFace` the face really selected is compared, ignoring case, and a substitute
// is deleted and answered as 0. The caller owns the font returned.
host::HFONT CreateFontExact(host::HDC dc, const host::LOGFONT& request, bool checkFace) {
  host::HFONT font = host::CreateFontIndirect(&request);
  if (!font || !checkFace || !dc) return font;
  host::HGDIOBJ previous = host::SelectObject(dc, font);
  char face[host::LF_FACESIZE] = {};
  host::GetTextFace(dc, sizeof(face), face);
  host::SelectObject(dc, previous);
  if (strncasecmp(face, request.lfFaceName, host::LF_FACESIZE) == 0) return font;
  host::DeleteObject(font);
  return 0;
}

void InitFontTable() {
  host::HDC dc = GetMeasuringDC();
  if (!dc) return;
  TextFontState& s = TF();
  for (int i = 0; i < kFontTableSlots; ++i) {
    const TextFontRequest& r = kTextFontTable[i];
    host::LOGFONT request{};
    request.lfHeight = r.height;
    request.lfWeight = r.weight;
    request.lfOutPrecision = r.precision;
    request.lfPitchAndFamily = r.family;
    CopyFaceName(&request, r.face);
    host::HFONT font = CreateFontExact(dc, request, true);
    if (!font) {
      // An empty face name lets the mapper choose by the remaining fields, so the check of the
      // face is turned off.
      CopyFaceName(&request, "");
      font = CreateFontExact(dc, request, false);
    }
    FontTableSlot& slot = s.table[static_cast<size_t>(i)];
    if (!font) {
      // The remaining slots are left alone; this one measures with the
      // system font rather than none.
      if (!slot.font) {
        slot.font = static_cast<host::HFONT>(host::GetStockObject(host::SYSTEM_FONT));
        slot.stock = true;
      }
      break;
    }
    // On a repeated call the slot's former font is released here, but never a stock font.
    if (slot.font && slot.font != font && !slot.stock) host::DeleteObject(slot.font);
    slot.font = font;
    slot.stock = false;
    host::HGDIOBJ previous = host::SelectObject(dc, font);
    host::GetFontHeights(dc, &slot.heights);
    host::SIZE extent{};
    host::GetTextExtentPoint32(dc, "XXXXXXXW", 8, &extent);
    host::SelectObject(dc, previous);
    // The average over seven X and one W, rounded down: an extent of 59 pixels gives a character
    // width of 7.
    slot.charWidth = extent.cx / 8;
    slot.charHeight = extent.cy;
    // Puts the same width into the low and high 16 bits of each entry: 7 becomes 0x00070007.
    const uint32_t both = static_cast<uint32_t>(slot.charWidth & 0xFFFF) * 0x10001u;
    std::fill(std::begin(slot.widths), std::end(slot.widths), both);
  }
  if (s.table[2].font) Metrics().menuLineHeight = s.table[2].charHeight;
}

// Slot numbers outside the table are clamped to its ends, so -1 reads slot 0 and 9 reads slot 7.
const FontTableSlot& FontTableEntry(int slot) { return TF().table[static_cast<size_t>(std::clamp(slot, 0, 7))]; }

void FillFontRequest(host::LOGFONT* request, const FontDescription& d) {
  if (!request) return;
  *request = host::LOGFONT{};
  CopyFaceName(request, FontListFace(d.fontIndex));
  // A negative height asks GDI for character height rather than cell height, so size 12 becomes
  // -12.
  request->lfHeight = -d.size;
  request->lfWeight = (d.face & kFaceBold) ? 700 : 0;
  request->lfItalic = (d.face & kFaceItalic) ? 1 : 0;
  request->lfUnderline = (d.face & kFaceUnderline) ? 1 : 0;
  request->lfCharSet = host::DEFAULT_CHARSET;
  request->lfOutPrecision = host::OUT_TT_PRECIS;
  request->lfQuality = host::PROOF_QUALITY;
}

// The reverse of FillFontRequest, except that the alignment, which a request does not hold,
// becomes 0. `d` may be null when only the font index is wanted.
int FontDescriptionFromRequest(FontDescription* d, const host::LOGFONT& request) {
  // One byte longer than the face field, so the name is terminated even if it fills the field.
  char face[host::LF_FACESIZE + 1] = {};
  std::memcpy(face, request.lfFaceName, host::LF_FACESIZE);
  const int index = FindFontIndex(face);
  if (d) {
    d->fontIndex = static_cast<int16_t>(index);
    d->size = static_cast<int16_t>(-request.lfHeight);
    d->alignment = 0;
    d->face = static_cast<int16_t>((request.lfWeight > 500 ? kFaceBold : 0) | (request.lfItalic ? kFaceItalic : 0) |
                                   (request.lfUnderline ? kFaceUnderline : 0));
  }
  return index;
}

// The handle belongs to the cache: callers must not delete it, and it is valid only until
// FreeTextFontCache runs.
host::HFONT GetFontHandle(const FontDescription& d) {
  CachedTextFont* record = FindOrCreateFont(d);
  return record ? record->font : 0;
}

// Reduces an alignment code to where the text lies relative to x: 0 starts there, 1 is centred on
// it, 2 ends there.
int AlignmentKind(int alignment) {
  switch (alignment) {
    case 1:
    case 4: return 1;
    case 2:
    case 5:
    case 7: return 2;
    default: return 0;
  }
}

host::HFONT SelectCachedFont(const FontDescription& d) {
  CachedTextFont* record = FindOrCreateFont(d);
  TextFontState& s = TF();
  // Set even when the font is already selected, because descriptions of differing alignment steer
  // the next MeasureText.
  s.alignmentKind = AlignmentKind(d.alignment);
  if (!record) return 0;
  if (s.selected != record) {
    if (host::HDC dc = GetMeasuringDC()) SelectIntoMeasuring(dc, record->font);
    s.selected = record;
  }
  return record->font;
}

void FreeTextFontCache() {
  TextFontState& s = TF();
  // The context's own font goes back first, as a cached font may still be selected. Clearing
  // `previousFont` makes the next selection remember it anew.
  if (s.measuringDC && s.previousFont) {
    host::SelectObject(s.measuringDC, s.previousFont);
    s.previousFont = 0;
  }
  for (auto& record : s.cache)
    if (!record->stock) host::DeleteObject(record->font);
  s.cache.clear();
  s.selected = nullptr;
}

size_t TextFontCacheSize() { return TF().cache.size(); }

void FreeAllFonts() {
  TextFontState& s = TF();
  FreeTextFontCache();
  // Each handle once, also when several slots hold it.
  for (size_t i = 0; i < s.table.size(); ++i) {
    host::HFONT font = s.table[i].font;
    if (!font) continue;
    const bool stock = s.table[i].stock;
    // Clears the handle from this slot and all later ones before deleting it, so a shared handle
    // is not deleted twice.
    for (size_t j = i; j < s.table.size(); ++j)
      if (s.table[j].font == font) s.table[j].font = 0;
    if (!stock) host::DeleteObject(font);
  }
  s.table = {};
  if (s.measuringDC) {
    host::SelectObject(s.measuringDC, s.previousBitmap);
    host::DeleteDC(s.measuringDC);
  }
  if (s.measuringBitmap) host::DeleteObject(s.measuringBitmap);
  if (s.baseDC) host::DeleteDC(s.baseDC);
  s.measuringDC = 0;
  s.measuringBitmap = 0;
  s.previousBitmap = 0;
  s.baseDC = 0;
}

// Bounds are relative to the anchor point on the baseline, with y growing downwards: ascent 12 and
// extent height 15 give top -12 and bottom 3. A negative length means a terminated string; null
// text or no context leaves empty bounds.
void MeasureText(const char* text, int length, TextBounds* bounds) {
  if (!bounds) return;
  *bounds = TextBounds{};
  host::HDC dc = GetMeasuringDC();
  if (!dc || !text) return;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  host::SIZE extent{};
  host::GetTextExtentPoint32(dc, text, length, &extent);
  host::FontHeights heights;
  host::GetFontHeights(dc, &heights);
  bounds->top = -heights.ascent;
  bounds->bottom = extent.cy - heights.ascent;
  const int w = extent.cx;
  switch (TF().alignmentKind) {
    case 1:
      // An odd width puts the extra pixel on the right: 7 gives -3 to 4.
      bounds->left = -(w / 2);
      bounds->right = w - w / 2;
      break;
    case 2:
      bounds->left = -w;
      bounds->right = 0;
      break;
    default:
      bounds->left = 0;
      bounds->right = w;
  }
}

// The font and its alignment stay selected afterwards, so a following MeasureText uses them too.
void MeasureTextInFont(const FontDescription& d, const char* text, int length, TextBounds* bounds) {
  SelectCachedFont(d);
  MeasureText(text, length, bounds);
}

int MeasureTextBounds(const char* text, const FontDescription* d, TextBounds* bounds) {
  if (!text || !bounds) return 1;
  if (d) MeasureTextInFont(*d, text, -1, bounds);
  else MeasureText(text, -1, bounds);
  return 1;
}

// Here y is the baseline, and x the left end, centre or right end of the text according to the
// alignment.
void DrawTextWithFont(int x, int y, const char* text, const FontDescription& d) {
  host::HDC target = Port().dc;
  host::HDC dc = GetMeasuringDC();
  if (!target || !dc || !text) return;
  // Must come before the measurements below, which read whatever font the measuring context holds.
  host::HFONT font = SelectCachedFont(d);
  if (!font) return;
  const int length = static_cast<int>(std::strlen(text));
  host::SIZE extent{};
  host::GetTextExtentPoint32(dc, text, length, &extent);
  host::FontHeights heights;
  host::GetFontHeights(dc, &heights);
  const int kind = AlignmentKind(d.alignment);
  const int offset = kind == 1 ? extent.cx / 2 : kind == 2 ? extent.cx : 0;
  if (host::GetDeviceCaps(target, host::TECHNOLOGY) == host::DT_RASPRINTER) {
    host::HGDIOBJ previous = host::SelectObject(target, font);
    const int mode = host::SetBkMode(target, host::TRANSPARENT);
    host::TextOut(target, x - offset, y - heights.ascent, text, length);
    host::SetBkMode(target, mode);
    host::SelectObject(target, previous);
    return;
  }
  // Black on white into the measuring bitmap, then ANDed onto the port.
  const int h = static_cast<int>(extent.cy);
  // At least as wide as the text is high, rounded up to a multiple of 16: an extent of 50 by 15
  // gives 64.
  const int w = (std::max<int>(static_cast<int>(extent.cx), h) + 15) / 16 * 16;
  // The context is shared with measuring and later drawing, so its colours and background mode are
  // saved and put back after the text is rendered.
  const host::COLORREF ink = host::SetTextColor(dc, host::RGB(0, 0, 0));
  const host::COLORREF paper = host::SetBkColor(dc, host::RGB(255, 255, 255));
  const int mode = host::SetBkMode(dc, host::OPAQUE);
  host::RECT box{0, 0, w, h};
  host::ExtTextOut(dc, 0, 0, host::ETO_OPAQUE, &box, text, static_cast<host::UINT>(length), nullptr);
  host::SetBkMode(dc, mode);
  host::SetTextColor(dc, ink);
  host::SetBkColor(dc, paper);
  const bool inverting = host::GetROP2(target) == host::R2_NOTXORPEN;
  // With SRCAND white paper leaves the port as it is and black ink turns it black. In the
  // inverting mode the ink inverts what lies beneath, so drawing the same text again removes it.
  host::BitBlt(target, x - offset, y - heights.ascent, w, h, dc, 0, 0, inverting ? 0x00990066u : host::SRCAND);
}

}  // namespace orvandel
