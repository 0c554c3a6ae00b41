/*
 * Loads bitmap resources into device bitmaps and draws them tiled, masked or stretched into the
 * current drawing port. The drawing calls pass through LoadBitmapDesc, which loads a descriptor at
 * its first use and again after a change of screen depth; tiled drawing then cuts the box into
 * pieces and blits them one by one. Fixed table descriptors and those allocated by GetBitmapById
 * share one list of loaded bitmaps, which a descriptor leaves before it is destroyed. Draw mode
 * and raster operation are shared state that holds for later draws until changed.
 */
#include "forms/bitmap_skins.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

#include "host/gdi.h"
#include "host/resources.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/preferences.h"

namespace orvandel {
namespace {

inline constexpr uint16_t kSkinPlainBoxStyle = 8;
inline constexpr int kSkinTemporaryIdLimit = 0x8000;
inline constexpr host::DWORD kSkinMaskBltNotImplemented = 120;
inline constexpr size_t kSkinRecordedCallLimit = 4096;

struct SkinTable {
  SkinTable() {
    for (size_t i = 0; i < textures.size(); ++i) textures[i].resourceId = kBackgroundTextureIds[i];
    // LoadBitmapDesc prefers a replacement id to the resource id, so texture 0 loads this bitmap
    // for as long as its replacement is not 0.
    textures[0].replacementId = kBackgroundTextureReplacement;
    bar.resourceId = kBarTextureId;
    descs[2].resourceId = kSkinKnobBitmap;
    descs[4].resourceId = kSkinSliderTrackBitmap;
    descs[5].resourceId = kSkinSliderThumbBitmap;
  }
  std::array<BitmapDesc, 3> textures{};
  BitmapDesc bar;
  std::array<BitmapDesc, kBitmapDescCount> descs{};
  int mode = kDrawModeTexture;
  uint32_t tileRop = host::SRCCOPY;
  // Whether MaskBlt is still worth trying; BlitSkinPiece clears it once the system reports the
  // call as not implemented.
  bool maskBlits = true;
  std::vector<BitmapDrawCall> calls;
};

// The cache list and the descriptors it allocated.  Kept apart from the
// table and never destroyed, so that descriptors that outlive it at the
// program's end can still leave the list.
struct BitmapCache {
  std::vector<BitmapDesc*> list;  // most recently loaded first
  // Owns the memory of the descriptors made by GetBitmapById; `list` only points to them and to
  // descriptors owned elsewhere.
  std::vector<std::unique_ptr<BitmapDesc>> owned;
};

SkinTable& SkinState() {
  // Never destroyed: its bitmaps are host objects, which may be gone by
  // the time static objects are.
  static SkinTable* table = new SkinTable;
  return *table;
}

BitmapCache& SkinBitmapCache() {
  static BitmapCache* cache = new BitmapCache;
  return *cache;
}

// The remainder is never negative, unlike that of %: -3 with m = 8 gives 5. A size of 0 or less
// gives 0 instead of a division by zero.
int SkinFloorMod(int a, int m) { return m > 0 ? ((a % m) + m) % m : 0; }

// `inCache` mirrors membership of the list, so the two must change together; a descriptor outside
// the list returns at once.
void UnlinkSkinBitmap(BitmapDesc* desc) {
  if (!desc->inCache) return;
  auto& list = SkinBitmapCache().list;
  list.erase(std::remove(list.begin(), list.end(), desc), list.end());
  desc->inCache = false;
}

void DeleteDescBitmap(BitmapDesc* desc) {
  if (desc->bitmap) host::DeleteObject(desc->bitmap);
  desc->bitmap = 0;
  desc->width = 0;
  desc->height = 0;
}

// A memory DC holding a bitmap for the time of a blit.
class SkinBitmapSource {
 public:
  SkinBitmapSource(host::HDC dc, host::HBITMAP bitmap) : dc_(host::CreateCompatibleDC(dc)) {
    previous_ = host::SelectObject(dc_, bitmap);
  }
  // The previous object goes back first: GDI does not delete a bitmap that is still selected into
  // a DC. Callers that release the bitmap must therefore let this object end before they do.
  ~SkinBitmapSource() {
    host::SelectObject(dc_, previous_);
    host::DeleteDC(dc_);
  }
  SkinBitmapSource(const SkinBitmapSource&) = delete;
  SkinBitmapSource& operator=(const SkinBitmapSource&) = delete;
  host::HDC dc() const { return dc_; }

 private:
  host::HDC dc_;
  host::HGDIOBJ previous_ = 0;
};

// Reads little-endian bytes one at a time, so the resource data needs no alignment.
uint32_t SkinReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t SkinReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// One piece of a tiled or masked drawing: the box part (left, top, w, h)
// showing the bitmap from (sx, sy).
void BlitSkinPiece(host::HDC dc, SkinBitmapSource& image, SkinBitmapSource* mask, host::HBITMAP maskBitmap,
                   int left, int top, int w, int h, int sx, int sy) {
  SkinTable& t = SkinState();
  if (!mask) {
    host::BitBlt(dc, left, top, w, h, image.dc(), sx, sy, t.tileRop);
    return;
  }
  if (t.maskBlits) {
    // Where a mask bit is 1 the image is ORed onto the screen, where it is 0 the image replaces
    // it. The two blits further down give the same result.
    if (host::MaskBlt(dc, left, top, w, h, image.dc(), sx, sy, maskBitmap, sx, sy,
                      host::MAKEROP4(host::SRCPAINT, host::SRCCOPY))) {
      return;
    }
    // Any other failure leaves this piece undrawn, and the next piece tries MaskBlt again.
    if (host::GetLastError() != kSkinMaskBltNotImplemented) return;
    t.maskBlits = false;  // for good
  }
  // The mask ANDed onto the screen (black clears, white keeps), the image
  // ORed over it.
  const host::COLORREF text = host::SetTextColor(dc, host::RGB(0, 0, 0));
  // A monochrome source is drawn with its 0 bits in the text colour and its 1 bits in the
  // background colour, so black and white make the mask act as a plain AND. Both colours are put
  // back afterwards because the DC belongs to the port.
  const host::COLORREF back = host::SetBkColor(dc, host::RGB(255, 255, 255));
  host::BitBlt(dc, left, top, w, h, mask->dc(), sx, sy, host::SRCAND);
  host::BitBlt(dc, left, top, w, h, image.dc(), sx, sy, host::SRCPAINT);
  host::SetTextColor(dc, text);
  host::SetBkColor(dc, back);
}

// Tiles the image (through the mask) over the box with the tile origin at
// (ox, oy).
void TileSkinBitmap(const BitmapDesc& image, const BitmapDesc* mask, int x, int y, int w, int h, int ox, int oy) {
  host::HDC dc = Port().dc;
  const int bw = image.width, bh = image.height;
  if (!dc || bw <= 0 || bh <= 0 || w <= 0 || h <= 0) return;
  SkinBitmapSource source(dc, image.bitmap);
  std::unique_ptr<SkinBitmapSource> maskSource;
  if (mask && mask->bitmap) maskSource = std::make_unique<SkinBitmapSource>(dc, mask->bitmap);
  // Steps back to the tile border at or before the box. With y = 10, oy = 0 and bh = 8 the first
  // tile starts at 8; its piece is clipped to top 10 and reads the bitmap from row 2, and the next
  // tile starts at 16.
  const int startY = y - SkinFloorMod(y - oy, bh);
  const int startX = x - SkinFloorMod(x - ox, bw);
  for (int ty = startY; ty < y + h; ty += bh) {
    const int top = std::max(ty, y), bottom = std::min(ty + bh, y + h);
    for (int tx = startX; tx < x + w; tx += bw) {
      const int left = std::max(tx, x), right = std::min(tx + bw, x + w);
      BlitSkinPiece(dc, source, maskSource.get(), maskSource ? mask->bitmap : 0, left, top, right - left,
                    bottom - top, left - tx, top - ty);
    }
  }
}

}  // namespace

// Copies only the ids, never the bitmap handle, so two descriptors cannot delete the same bitmap.
// The cleared `valid` marks make the next LoadBitmapDesc load afresh.
BitmapDesc& BitmapDesc::operator=(const BitmapDesc& other) {
  if (this == &other) return *this;
  UnlinkSkinBitmap(this);
  DeleteDescBitmap(this);
  resourceId = other.resourceId;
  replacementId = other.replacementId;
  valid[0] = valid[1] = 0;
  return *this;
}

BitmapDesc::~BitmapDesc() {
  UnlinkSkinBitmap(this);
  if (bitmap) host::DeleteObject(bitmap);
}

BitmapDesc& BackgroundTexture(int n) { return SkinState().textures[static_cast<size_t>(n < 0 ? 0 : n > 2 ? 2 : n)]; }
BitmapDesc& BarTexture() { return SkinState().bar; }

BitmapDesc* BitmapDescAt(int n) {
  if (n < 0 || n >= kBitmapDescCount) return nullptr;
  return &SkinState().descs[static_cast<std::size_t>(n)];
}

int& BitmapDrawMode() { return SkinState().mode; }
uint32_t& TileRasterOp() { return SkinState().tileRop; }
bool MaskBlitsAvailable() { return SkinState().maskBlits; }
void ResetMaskBlits() { SkinState().maskBlits = true; }

// Asks the device at each call instead of keeping the value, which is how LoadBitmapDesc notices a
// change of depth.
int ScreenBitsPerPixel() {
  host::HDC screen = host::CreateCompatibleDC(0);
  const int bits = host::GetDeviceCaps(screen, host::BITSPIXEL);
  host::DeleteDC(screen);
  return bits;
}

bool UseBitmapSkins() { return !Preferences().SkinsOff() && ScreenBitsPerPixel() >= 8; }

// Checks a packed DIB resource (header, colour table, pixel rows) against its size before any
// pixel is read, then converts it to a device bitmap that the caller owns. Answers 0 on any
// failure.
host::HBITMAP LoadDIBResource(host::HINSTANCE instance, int id, host::HDC dc) {
  if (id <= 0 || id > 0xFFFF) return 0;
  host::HRSRC found = host::FindResource(instance, host::ResName::Id(static_cast<host::WORD>(id)), host::RT_BITMAP);
  if (!found) return 0;
  const uint8_t* data = host::LockResource(host::LoadResource(instance, found));
  const size_t size = host::SizeofResource(instance, found);
  if (!data || size < 40) return 0;
  const uint32_t headerSize = SkinReadU32(data);
  const int32_t width = static_cast<int32_t>(SkinReadU32(data + 4));
  const int32_t height = static_cast<int32_t>(SkinReadU32(data + 8));
  const uint16_t planes = SkinReadU16(data + 12), bits = SkinReadU16(data + 14);
  const uint32_t compression = SkinReadU32(data + 16), colours = SkinReadU32(data + 32);
  // INT32_MIN is refused because it cannot be negated. A negative height is accepted and means
  // rows stored from the top down; the limit on both sides keeps the size arithmetic below small.
  if (headerSize < 40 || headerSize > size || width <= 0 || height == 0 || height == INT32_MIN || planes != 1 ||
      compression != host::BI_RGB || width > 0x7FFF || (height > 0 ? height : -height) > 0x7FFF) {
    return 0;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  // The colour table: the header's count, at most 2^bits (all of them when
  // the count is 0); none above 8 bits.
  size_t tableEntries = 0;
  if (bits <= 8) {
    const uint32_t most = 1u << bits;
    if (colours > most) return 0;
    tableEntries = colours ? colours : most;
  }
  const size_t rows = static_cast<size_t>(height > 0 ? height : -height);
  // DIB rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
  const size_t rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t tableBytes = tableEntries * 4;
  // Compares by subtraction, in this order, so that no unsigned value wraps: the header is known
  // to fit, then the table, then the rows.
  if (tableBytes > size - headerSize || rowBytes * rows > size - headerSize - tableBytes) return 0;
  // The header (as a plain 40-byte one) with its table, aligned.
  std::vector<uint32_t> info((40 + tableBytes + 3) / 4 + 1, 0);
  std::memcpy(info.data(), data, 40);
  // Only the first 40 bytes were copied, so a longer header must be declared as a plain one, or
  // GDI would look for the table in the wrong place.
  reinterpret_cast<host::BITMAPINFOHEADER*>(info.data())->biSize = 40;
  reinterpret_cast<host::BITMAPINFOHEADER*>(info.data())->biClrUsed = static_cast<host::DWORD>(tableEntries);
  std::memcpy(reinterpret_cast<uint8_t*>(info.data()) + 40, data + headerSize, tableBytes);
  const uint8_t* pixels = data + headerSize + tableBytes;
  const auto* bitmapInfo = reinterpret_cast<const host::BITMAPINFO*>(info.data());
  // A bitmap of the device's depth (not of the bitmap a memory context
  // holds), monochrome for a one-bit picture.
  int deviceBits = bits == 1 ? 1 : host::GetDeviceCaps(dc, host::BITSPIXEL);
  if (deviceBits <= 0) deviceBits = 32;
  host::HBITMAP bitmap =
      host::CreateBitmap(width, static_cast<int>(rows), 1, static_cast<host::UINT>(deviceBits), nullptr);
  if (!bitmap) return 0;
  if (host::SetDIBits(dc, bitmap, 0, static_cast<host::UINT>(rows), pixels, bitmapInfo, host::DIB_RGB_COLORS) <= 0) {
    host::DeleteObject(bitmap);
    return 0;
  }
  return bitmap;
}

bool LoadBitmapDesc(BitmapDesc* desc) {
  if (!desc) return false;
  const int depth = ScreenBitsPerPixel();
  // A depth change or a cleared mark drops the old bitmap and loads again. If the marks hold but
  // there is no bitmap, after a release or a failed load, the code below simply tries again.
  if (desc->depthAtLoad != depth || desc->valid[0] != 1 || desc->valid[1] != 1) {
    desc->valid[0] = desc->valid[1] = 1;
    desc->depthAtLoad = static_cast<int16_t>(depth);
    DeleteDescBitmap(desc);
  } else if (desc->bitmap) {
    return true;
  }
  const int id = desc->replacementId ? desc->replacementId : desc->resourceId;
  if (id == 0) return false;
  host::HDC screen = host::CreateCompatibleDC(0);
  // Above 8 bits the variant at the offset id is tried first, otherwise the plain id; the other
  // one serves as fallback, so a picture may exist in one variant only.
  const int first = depth <= 8 ? id : id + kHighColourIdOffset;
  const int second = depth <= 8 ? id + kHighColourIdOffset : id;
  host::HBITMAP bitmap = LoadDIBResource(0, first, screen);
  if (!bitmap) bitmap = LoadDIBResource(0, second, screen);
  host::DeleteDC(screen);
  if (!bitmap) return false;
  desc->bitmap = bitmap;
  host::BITMAP info{};
  host::GetObject(bitmap, sizeof(info), &info);
  desc->width = info.bmWidth;
  desc->height = info.bmHeight;
  desc->originX = desc->originY = 0;
  // Temporary descriptors stay out of the list. One already listed keeps its place when it is
  // reloaded.
  if (!desc->temporary && !desc->inCache) {
    auto& list = SkinBitmapCache().list;
    list.insert(list.begin(), desc);
    desc->inCache = true;
  }
  return true;
}

BitmapDesc* GetBitmapById(int id) {
  if (id <= 0 || id > 0xFFFF) return nullptr;
  for (BitmapDesc* d : SkinBitmapCache().list) {
    // Only descriptors this function allocated are shared; a table descriptor with the same id is
    // passed over and a separate one is made.
    if (d->allocatedByCache && d->resourceId == id) {
      LoadBitmapDesc(d);  // again after a depth change
      return d->bitmap ? d : nullptr;
    }
  }
  auto owned = std::make_unique<BitmapDesc>(static_cast<uint16_t>(id), static_cast<uint16_t>(id));
  owned->allocatedByCache = 1;
  BitmapDesc* desc = owned.get();
  if (!LoadBitmapDesc(desc)) return nullptr;  // freed with `owned`
  SkinBitmapCache().owned.push_back(std::move(owned));
  return desc;
}

void ReleaseBitmap(BitmapDesc* desc) {
  if (!desc) return;
  UnlinkSkinBitmap(desc);
  DeleteDescBitmap(desc);
  // Frees the descriptor itself, so the caller's pointer is dead after this. Other descriptors
  // only lose their bitmap.
  if (desc->allocatedByCache) {
    auto& owned = SkinBitmapCache().owned;
    owned.erase(std::remove_if(owned.begin(), owned.end(), [desc](const auto& p) { return p.get() == desc; }),
                owned.end());
  }
}

// Keeps the descriptor's memory even if the cache allocated it, so pointers to it stay valid and
// the next draw loads the bitmap again.
void ReleaseBitmapDesc(BitmapDesc* desc) {
  if (!desc) return;
  UnlinkSkinBitmap(desc);
  DeleteDescBitmap(desc);
}

std::vector<const BitmapDesc*> CachedBitmaps() {
  return std::vector<const BitmapDesc*>(SkinBitmapCache().list.begin(), SkinBitmapCache().list.end());
}

void ReleaseSkinTableBitmaps() {
  SkinTable& t = SkinState();
  for (BitmapDesc& d : t.textures) ReleaseBitmapDesc(&d);
  for (BitmapDesc& d : t.descs) ReleaseBitmapDesc(&d);
  ReleaseBitmapDesc(&t.bar);
}

// Takes the front entry each time because every release shortens the list, which would upset an
// iterator. Table descriptors in the list lose only their bitmaps.
void ReleaseCachedBitmaps() {
  while (!SkinBitmapCache().list.empty()) ReleaseBitmap(SkinBitmapCache().list.front());
}

int DrawBitmapMasked(BitmapDesc* desc, BitmapDesc* mask, int x, int y, int w, int h, int offsetX, int offsetY) {
  SkinTable& t = SkinState();
  // Recorded before any check, so calls that end up drawing nothing are listed too.
  RecordBitmapDraw(BitmapDrawCall{BitmapDrawCall::Tiled, desc, x, y, w, h, offsetX, offsetY, t.mode});
  // With skins off, texture mode draws a plain box and answers 0; the other modes still draw their
  // bitmap.
  if (t.mode == kDrawModeTexture && !UseBitmapSkins()) {
    if (Port().dc && w > 0 && h > 0) DrawBox(x, y, w, h, kSkinPlainBoxStyle);
    return 0;
  }
  if (!Port().dc || !LoadBitmapDesc(desc)) return 0;
  // A mask that cannot be loaded is dropped and the image is drawn unmasked.
  if (mask && !LoadBitmapDesc(mask)) mask = nullptr;
  const bool fromBox = t.mode != kDrawModeTexture;
  // A negative size means the rest of the bitmap: width 64 with offset 16 gives 48. In texture
  // mode the offset is not taken off.
  if (w < 0) w = desc->width - (fromBox ? offsetX : 0);
  if (h < 0) h = desc->height - (fromBox ? offsetY : 0);
  if (fromBox) {
    // The offset counts from the box corner: x = 100 with offset 16 puts the tile origin at 84, so
    // the box's left edge shows column 16.
    TileSkinBitmap(*desc, mask, x, y, w, h, x - offsetX, y - offsetY);
  } else {
    // The pattern is anchored to the port's origin, not to the box, so neighbouring boxes with the
    // same offsets join without a seam. Offset 70 at width 64 puts the origin at -6.
    TileSkinBitmap(*desc, mask, x, y, w, h, -SkinFloorMod(offsetX, desc->width), -SkinFloorMod(offsetY, desc->height));
  }
  if (desc->temporary || t.mode == kDrawModeOnce) ReleaseBitmapDesc(desc);
  return 1;
}

int DrawBitmapTiled(BitmapDesc* desc, int x, int y, int w, int h, int offsetX, int offsetY) {
  return DrawBitmapMasked(desc, nullptr, x, y, w, h, offsetX, offsetY);
}

int DrawBitmapTiled(int id, int x, int y, int w, int h, int offsetX, int offsetY) {
  if (id <= 0 || id >= kSkinTemporaryIdLimit) return 0;
  BitmapDesc temporary(static_cast<uint16_t>(id), 0);
  temporary.temporary = true;
  return DrawBitmapMasked(&temporary, nullptr, x, y, w, h, offsetX, offsetY);
}

// Stretches the whole bitmap to the given size, whatever the draw mode or the skin preference.
// `kNaturalSize` takes the bitmap's own width or height, which is known only after the load.
void DrawBitmapDesc(BitmapDesc* desc, int x, int y, int w, int h) {
  RecordBitmapDraw(BitmapDrawCall{BitmapDrawCall::Sized, desc, x, y, w, h, 0, 0, SkinState().mode});
  host::HDC dc = Port().dc;
  if (!dc || !LoadBitmapDesc(desc)) return;
  if (w == kNaturalSize) w = desc->width;
  if (h == kNaturalSize) h = desc->height;
  if (w <= 0 || h <= 0) return;
  SkinBitmapSource source(dc, desc->bitmap);
  host::StretchBlt(dc, x, y, w, h, source.dc(), 0, 0, desc->width, desc->height, host::SRCCOPY);
}

const std::vector<BitmapDrawCall>& RecordedBitmapDraws() { return SkinState().calls; }
void ClearRecordedBitmapDraws() { SkinState().calls.clear(); }
void RecordBitmapDraw(const BitmapDrawCall& call) {
  std::vector<BitmapDrawCall>& calls = SkinState().calls;
  // The record is for tests; a running program keeps only the latest calls.
  if (calls.size() >= kSkinRecordedCallLimit) calls.erase(calls.begin(), calls.begin() + kSkinRecordedCallLimit / 2);
  calls.push_back(call);
}

}  // namespace orvandel
