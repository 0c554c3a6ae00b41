/*
 * Fetches small one-bit pictures from the program's resources by type and number, checks their
 * size and draws them through DrawBitmap. Built-in icons are read through IconRecordRef, while
 * tool and state icons are SmallBitmapRef records that share DrawBitmapRecord. The port's reverse
 * flag picks the raster operation, except in DrawBuiltinIcon and for cached bitmaps. The arrow box
 * needs no record and is built from lines and erased boxes.
 */
#include "platform/builtin_icons.h"

#include <algorithm>

#include "forms/bitmap_textures.h"
#include "host/gdi/gdi_types.h"
#include "host/kernel/resources.h"
#include "platform/bitmap_drawing.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {

// Icon number -> built-in icon record: the arrows, marks, note signs,
// transport signs and document signs (several numbers share a record).
constexpr uint8_t kIconRecordOf[kBuiltinIconCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,   // arrows, check, cross, plus, minus
    8,  9,  10, 11, 12, 13, 14, 15,  // note, rest, lock, loop, record, play, stop, pause
    16, 17, 18, 19,                  // speaker, folder, document, star
    0,  1,  2,  3,                   // the arrows again (small steppers)
    4,  5,  12, 13, 14, 15,          // check, cross and the transport signs of the panels
    8,                               // note
    20, 21,                          // check box off and on
    22, 23, 24,                      // tempo curve types: one, two and four segments
};

struct LoadedRecord {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// A missing resource gives null data and size 0. The data belongs to the loaded module, so callers
// must not free it.
LoadedRecord LoadGlyphRecord(const char* type, int id) {
  host::HRSRC found = host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(id)), host::ResName(type));
  if (!found) return {};
  LoadedRecord r;
  r.data = host::LockResource(host::LoadResource(0, found));
  r.size = host::SizeofResource(0, found);
  return r;
}

void DrawIconRecordAt(int x, int y, int n, uint32_t operation) {
  size_t size = 0;
  const uint8_t* record = BuiltinIconRecord(n, &size);
  if (!record) return;
  IconRecordRef icon(record, size);
  if (!icon.Valid()) return;
  DrawBitmap(x, y, icon.Width(), icon.Height(), icon.RowBytes(), icon.Rows(), operation);
}

}  // namespace

bool IconRecordRef::Valid() const {
  // A null record has size 0 and fails here too. A 12 x 12 icon has rows of 2 bytes, (12 + 15) / 8
  // = 3 rounded down to even, and so needs 4 + 24 = 28 bytes.
  if (size_ < 4 || Width() <= 0 || Height() <= 0) return false;
  return 4 + static_cast<size_t>(RowBytes()) * static_cast<size_t>(Height()) <= size_;
}

bool SmallBitmapRef::Valid() const {
  if (size_ < 12) return false;
  // Only the header of a cached bitmap is used, so its width and rows go unchecked. No record can
  // hold a picture 7 rows high, as that first word means this kind.
  if (IsCachedBitmap()) return true;
  if (Width() <= 0 || Height() <= 0) return false;
  return 12 + static_cast<size_t>(RowBytes()) * static_cast<size_t>(Height()) <= size_;
}

const uint8_t* BuiltinIconRecord(int n, size_t* size) {
  if (n < 0 || n >= kBuiltinIconCount) return nullptr;
  LoadedRecord r = LoadGlyphRecord("ICONREC", kIconRecordOf[n]);
  if (size) *size = r.size;
  return r.data;
}

const uint8_t* ToolIconRecord(int tool) {
  if (tool < kFirstToolIcon) tool = kDefaultToolIcon;
  if (tool > kLastToolIcon) return nullptr;
  LoadedRecord r = LoadGlyphRecord("TOOLREC", tool);
  // Checked here because DrawBitmapRecord gets the pointer without a size and then reads the rows
  // unbounded.
  return r.data && SmallBitmapRef(r.data, r.size).Valid() ? r.data : nullptr;
}

const uint8_t* StateIconRecord(int n) {
  if (n < 0 || n >= kStateIconCount) return nullptr;
  LoadedRecord r = LoadGlyphRecord("STATEREC", n);
  return r.data && SmallBitmapRef(r.data, r.size).Valid() ? r.data : nullptr;
}

void DrawBuiltinIcon(int x, int y, int n) { DrawIconRecordAt(x, y, n, host::SRCCOPY); }

void DrawBuiltinIconMode(int x, int y, int n) {
  DrawIconRecordAt(x, y, n, Port().reverse ? host::NOTSRCCOPY : host::SRCCOPY);
}

// Mode 0 and an inverse negative mode overwrite what is there; the other cases OR the picture,
// inverted for MERGEPAINT, into it.
uint32_t BitmapRecordOperation(int mode, bool inverse) {
  if (mode > 0) return inverse ? host::MERGEPAINT : host::SRCPAINT;
  if (mode == 0) return inverse ? host::NOTSRCCOPY : host::SRCCOPY;
  return inverse ? host::SRCCOPY : host::SRCPAINT;
}

void DrawBitmapRecord(int x, int y, const uint8_t* record, int mode) {
  if (!record) return;
  SmallBitmapRef r(record);
  if (r.IsCachedBitmap()) {
    DrawBitmapById(r.BitmapId(), x + r.OffsetX(), y + r.OffsetY());
    return;
  }
  DrawBitmap(x + r.OffsetX(), y + r.OffsetY(), r.Width(), r.Height(), r.RowBytes(), r.Rows(),
             BitmapRecordOperation(mode, Port().reverse != 0));
}

void DrawToolIcon(int x, int y, int tool) { DrawBitmapRecord(x, y, ToolIconRecord(tool), -1); }

void DrawStateIcon(int x, int y, int n) {
  if (const uint8_t* record = StateIconRecord(n)) {
    DrawBitmapRecord(x, y, record, 0);
  } else {
    // A missing or malformed resource ends here as well, so no earlier icon stays visible.
    EraseBox(x, y, kStateIconSize, kStateIconSize);
  }
}

void DrawArrowBox(int x, int y, int w, int h, int kind) {
  if (w <= 0 || h <= 0 || kind < 0 || kind > 3) return;
  if (kind <= 1) {
    const int mid = w / 2;
    EraseBox(x, y, mid, h);
    EraseBox(x + mid + 1, y, w - mid - 1, h);
    DrawVLine(x + mid, y, h);
    // In a 9 x 9 box mid is 4 and limit 8, so lines of 3, 5 and 7 are drawn, for kind 0 on rows y,
    // y + 1 and y + 2.
    const int limit = std::min(w, h - 1);
    for (int i = 1; 2 * i + 1 <= limit; ++i) {
      const int row = kind == 0 ? y + i - 1 : y + h - i;
      DrawHLine(x + mid - i, row, 2 * i + 1);
    }
    return;
  }
  const int mid = h / 2;
  EraseBox(x, y, w, mid);
  EraseBox(x, y + mid + 1, w, h - mid - 1);
  DrawHLine(x, y + mid, w);
  const int limit = std::min(h, w - 1);
  for (int i = 1; 2 * i + 1 <= limit; ++i) {
    // The tip touches the left edge for kind 2 and the right edge for kind 3.
    const int column = kind == 2 ? x + i - 1 : x + w - i;
    DrawVLine(column, y + mid - i, 2 * i + 1);
  }
}

}  // namespace orvandel
