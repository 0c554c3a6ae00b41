/*
 * Draws a vertical keyboard strip in octaves of 12 rows, choosing skin elements, cached one-bit
 * key images or plain lines by row code. One static state holds the character width, the stored
 * geometry, the installed key names and the image cache. Geometry has to be stored before the
 * separate line drawing shows anything, and key names have to be installed before the strip is
 * drawn with labels. Both drawing loops walk down from four rows above y and use the walk
 * context's clip to skip octaves.
 */
#include "forms/piano_keyboard.h"

#include <array>
#include <cstring>
#include <vector>

#include "forms/bitmap_skins.h"
#include "forms/bitmap_textures.h"
#include "forms/color_records.h"
#include "forms/screen_port.h"
#include "forms/skin_elements.h"
#include "forms/value_display.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/resources.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {

inline constexpr int kImageWords = 3;  // 48 pixels
inline constexpr uint32_t kKeyNamesStart = kPianoKeyNamesStart;
inline constexpr uint32_t kKeyNameEntry = kPianoKeyNameEntry;
inline constexpr int kKeyNameLength = kPianoKeyNameLength;
inline constexpr int kLabelFont = 102;

struct PianoState {
  int charWidth = 6;
  int x = 0, y = 0, octaves = 0, rowHeight = 10;
  // A view only: the installer's bytes must stay alive until another span, or an empty one,
  // replaces it.
  std::span<const uint8_t> keyNames;
  std::array<std::vector<uint16_t>, 4> images;
  // Marks that a load was tried, not that it succeeded, so a missing or malformed resource is not
  // looked up at each draw.
  std::array<bool, 4> imagesRead{};
};

PianoState& P() {
  static PianoState state;
  return state;
}

// Rounds down to a class, with 8 as the floor: 13 gives 10, 16 and above give 16, and 9 or less
// gives 8.
int ClassOfLineHeight(int lineHeight) {
  if (lineHeight >= 16) return 16;
  if (lineHeight < 10) return 8;
  return 10;
}

// The row height a row code draws with.
int RowHeightOf(int rowCode) {
  if (rowCode >= 0 && rowCode <= 2) return ClassOfLineHeight(FontMetricsOf(rowCode).lineHeight);
  if (rowCode == 100) return 8;
  if (rowCode == 101) return 10;
  if (rowCode == 102) return 16;
  return rowCode;
}

int ImageSlot(int rowCode) {
  switch (rowCode) {
    case 20: return 0;
    case 24: return 1;
    case 28: return 2;
    case 32: return 3;
    default: return -1;
  }
}

// Reads the key art: lines of '#' (ink) and '.' (paper), 48 a line, one
// octave of rows; comment lines begin with '#' followed by a blank.
std::vector<uint16_t> ParseKeyArt(const uint8_t* bytes, size_t size, int rows) {
  std::vector<uint16_t> image;
  size_t at = 0;
  while (at < size && static_cast<int>(image.size()) < rows * kImageWords) {
    size_t end = at;
    while (end < size && bytes[end] != '\n') ++end;
    size_t length = end - at;
    if (length > 0 && bytes[at + length - 1] == '\r') --length;
    // The blank tells a comment from an art row that starts with ink, since art rows use '.' for
    // paper.
    bool comment = length >= 2 && bytes[at] == '#' && bytes[at + 1] == ' ';
    if (!comment && length == 48) {
      for (int word = 0; word < kImageWords; ++word) {
        uint16_t bits = 0;
        for (int i = 0; i < 16; ++i) {
          // The leftmost pixel is the highest bit: a group starting "##" and otherwise paper
          // becomes 0xC000.
          if (bytes[at + static_cast<size_t>(word * 16 + i)] == '#') bits |= static_cast<uint16_t>(0x8000 >> i);
        }
        image.push_back(bits);
      }
    }
    // Steps over the newline; after a last line without one this passes `size`, which ends the
    // loop.
    at = end + 1;
  }
  // An incomplete image is dropped whole, so the drawing never reads past its end and falls back
  // to plain octaves. Row code 20 needs 240 rows, or 720 words.
  if (static_cast<int>(image.size()) != rows * kImageWords) image.clear();
  return image;
}

void DrawLabel(int x, int y, const char* text) {
  uint16_t mode = Port().textMode;
  Port().textMode = 4;  // transparent
  DrawTextAt(x, y, text);
  Port().textMode = mode;
}

void DrawKeyName(int x, int y, int note) {
  std::span<const uint8_t> names = P().keyNames;
  size_t at = kKeyNamesStart + static_cast<size_t>(note) * kKeyNameEntry;
  // Note 120 starts at 92 + 120 * 32 = 3932, so the table must hold at least 3944 bytes. A shorter
  // table or a negative note draws no name. The extra zeroed byte in `name` ends a name that fills
  // all 12 characters.
  if (note < 0 || at + kKeyNameLength > names.size()) return;
  char name[kKeyNameLength + 1] = {};
  std::memcpy(name, names.data() + at, kKeyNameLength);
  DrawLabel(x, y, name);
}

// Only the strip's own width is erased, while the two lines run across the whole port.
void DrawPlainOctave(int x, int top, int rowHeight) {
  PortRectangle port = PortRectangleOf();
  EraseBox(x, top, kPianoStripWidth, 12 * rowHeight);
  DrawHLine(port.x, top, port.w);
  DrawBox(port.x, top + 7 * rowHeight, port.w, 1, 8);
}

}  // namespace

// Not a pure lookup: every call also replaces the width that PianoCharacterWidth returns. A code
// outside both ranges comes back unchanged as the row height.
int RowHeightForTextSize(int code) {
  PianoState& s = P();
  if (code >= 0 && code <= 2) {
    FontMetrics m = FontMetricsOf(code);
    s.charWidth = m.charWidth;
    return ClassOfLineHeight(m.lineHeight);
  }
  if (code >= 100 && code <= 102) {
    s.charWidth = 8;
    return RowHeightOf(code);
  }
  s.charWidth = 6;
  return code;
}

int PianoCharacterWidth() { return P().charWidth; }

std::span<const uint16_t> PianoKeyImage(int rowCode) {
  int slot = ImageSlot(rowCode);
  if (slot < 0) return {};
  PianoState& s = P();
  size_t i = static_cast<size_t>(slot);
  // The flag is set before the lookup, so each slot is filled at most once and spans returned
  // earlier stay valid.
  if (!s.imagesRead[i]) {
    s.imagesRead[i] = true;
    host::HRSRC found = host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(rowCode)),
                                           host::ResName::Name("PIANOKEYS"));
    if (found) {
      host::HGLOBAL loaded = host::LoadResource(0, found);
      s.images[i] = ParseKeyArt(host::LockResource(loaded), host::SizeofResource(0, found), 12 * rowCode);
    }
  }
  return s.images[i];
}

void DrawPianoKeyboard(int x, int y, int octaves, int rowCode, bool labels, uint32_t mode) {
  WalkContext& w = Walk();
  int rowHeight = RowHeightOf(rowCode);
  bool skinClass = (rowCode >= 0 && rowCode <= 2) || (rowCode >= 100 && rowCode <= 102);
  bool skinRows = rowCode >= 4 && rowCode <= 7;
  bool skins = (skinClass || skinRows) && UseBitmapSkins();
  int width = skins && skinClass ? kPianoSkinStripWidth : kPianoStripWidth;
  // Answered before the height and octave checks and before any font or colour change, so a width
  // request has no other effect.
  if (w.w >= kPianoWidthRequest) {
    w.w = static_cast<int16_t>(width);
    return;
  }
  if (rowHeight <= 0 || octaves <= 0) return;
  // Selected before the loop because the labels are placed by the port's line height.
  if (rowCode > 16) SetFontSize(kLabelFont);
  // Pushed here and popped under the same condition after the loop; a return added in between
  // would leave the colours pushed.
  if (skins && skinClass) {
    PushAllColors();
    SetAllColors(StandardTextColor(), &kWhiteColor, StandardTextColor());
  }
  std::span<const uint16_t> image = PianoKeyImage(rowCode);
  int octaveHeight = 12 * rowHeight;
  int top = y - 4 * rowHeight;
  for (int octave = 0; octave < octaves; ++octave, top += octaveHeight) {
    // Tops only grow, so the first octave below the clip ends the loop, while one above it is just
    // skipped. With y = 100 and 10-pixel rows the tops are 60, 180, 300.
    if (top >= w.clipBottom) break;
    if (top + octaveHeight <= w.clipTop) continue;
    if (skins) {
      int kind = skinClass ? (rowHeight == 8 ? 23 : rowHeight == 10 ? 22 : 21) : 31 - rowCode;
      DrawSkinElement(x, top, kind, 0);
    } else if (!image.empty()) {
      DrawBitmap16(x, top, kPianoStripWidth, octaveHeight, image.data(), mode);
    } else {
      DrawPlainOctave(x, top, rowHeight);
    }
    if (!labels) continue;
    int bottom = top + octaveHeight;
    // The lowest note of the octave, on its bottom row. It goes below 0 from the twelfth octave
    // on, where both label branches draw nothing.
    int note = 120 - 12 * octave;
    int lineHeight = Port().lineHeight;
    if (!P().keyNames.empty()) {
      DrawKeyName(x + 10, bottom - lineHeight, note);
      // Seven rows down is the lower edge of the row for note + 5, so a key-name table gives two
      // names per octave.
      DrawKeyName(x + 10, top + 7 * rowHeight - lineHeight, note + 5);
    } else if (note >= 0) {
      char name[8];
      FormatNoteName(name, note);
      DrawLabel(x + 10, bottom - lineHeight, name);
    }
  }
  if (skins && skinClass) PopAllColors();
}

void SetPianoKeyboardGeometry(int x, int y, int octaves, int rowCode) {
  PianoState& s = P();
  s.x = x;
  s.y = y;
  s.octaves = octaves;
  // Resolved now, so a later change in the metrics of fonts 0 to 2 does not move the lines until
  // the geometry is stored again.
  s.rowHeight = RowHeightOf(rowCode);
}

// Repeats the strip's octave walk from the stored values, so the lines meet the keys only if both
// were given the same y and row code. Before any geometry is stored the octave count is 0 and
// nothing is drawn.
void DrawPianoKeyboardLines() {
  const PianoState& s = P();
  const WalkContext& w = Walk();
  PortRectangle port = PortRectangleOf();
  if (s.rowHeight <= 0) return;
  int octaveHeight = 12 * s.rowHeight;
  int top = s.y - 4 * s.rowHeight;
  for (int octave = 0; octave < s.octaves; ++octave, top += octaveHeight) {
    if (top >= w.clipBottom) break;
    if (top + octaveHeight <= w.clipTop) continue;
    DrawHLine(port.x, top, port.w);
    DrawBox(port.x, top + 7 * s.rowHeight, port.w, 1, 8);
  }
}

void SetPianoKeyNames(std::span<const uint8_t> object) { P().keyNames = object; }

}  // namespace orvandel
