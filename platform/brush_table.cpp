/*
 * Keeps one table of brushes indexed by row, and builds the program's palette partly from the same
 * colours. Solid and pattern brushes are created when BrushRow first asks for them, and stock
 * brushes are looked up together once; a zero handle marks a solid or pattern row that has yet to
 * be made. The free functions delete handles and zero them, so a later request builds them again.
 * Everything lives in one static TableState without locking.
 */
#include "platform/brush_table.h"

#include <cstring>
#include <vector>

#include "host/gdi.h"

namespace orvandel {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

// Rows 0-65 of the table.
constexpr Rgb kRowColours[66] = {
    // bank 1
    {79, 125, 128}, {255, 37, 5}, {242, 2, 7}, {255, 7, 127}, {217, 9, 255}, {114, 2, 255}, {12, 9, 255},
    {0, 110, 255}, {6, 181, 207}, {6, 191, 136}, {3, 127, 42}, {247, 255, 9}, {4, 13, 104}, {4, 117, 99},
    {27, 80, 2}, {22, 20, 119}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
    // bank 2
    {255, 255, 255}, {0, 0, 0}, {167, 122, 122}, {0, 136, 23}, {0, 0, 212}, {70, 0, 165}, {252, 243, 5},
    {242, 8, 132}, {128, 128, 128}, {64, 64, 64}, {255, 13, 10}, {105, 133, 122}, {58, 58, 255}, {2, 171, 234},
    {255, 248, 51}, {255, 51, 159}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
    // bank 3
    {0, 0, 0}, {255, 255, 255}, {237, 237, 237}, {219, 219, 219}, {201, 201, 201}, {183, 183, 183},
    {165, 165, 165}, {146, 146, 146}, {128, 128, 128}, {110, 110, 110}, {91, 91, 91}, {73, 73, 73}, {55, 55, 55},
    {37, 37, 37}, {18, 18, 18}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
};

// Rows 0-3 of each pattern as one 4-pixel group per row (highest bit the
// leftmost pixel); rows 4-7 repeat them.
constexpr uint8_t kPatternGroups[kPatternCount][4] = {
    {0x0, 0x0, 0x0, 0x0}, {0x0, 0x0, 0x0, 0x0}, {0x1, 0x0, 0x4, 0x0}, {0x1, 0x0, 0x4, 0x0}, {0x0, 0xA, 0x0, 0xA},
    {0xA, 0x0, 0x5, 0x0}, {0x1, 0x4, 0x1, 0x4}, {0x1, 0xA, 0x4, 0xA}, {0xA, 0x5, 0xA, 0x5}, {0x9, 0x6, 0x9, 0x6},
    {0xE, 0x5, 0xB, 0x5}, {0xE, 0xB, 0xE, 0xB}, {0x5, 0xF, 0x5, 0xF}, {0x5, 0xF, 0x5, 0xF}, {0xE, 0xF, 0xB, 0xF},
    {0xF, 0xF, 0xF, 0xF}, {0x1, 0x2, 0x4, 0x8}, {0x8, 0x4, 0x2, 0x1}, {0x5, 0x0, 0x0, 0x0}, {0xE, 0xD, 0xB, 0x7},
    {0x5, 0xA, 0x5, 0xA}, {0x0, 0x0, 0x0, 0x0},
};

struct TableState {
  std::array<BrushTableRow, kBrushRows> rows{};
  // Kept beside the brushes because deleting a pattern brush does not delete its bitmap.
  std::array<host::HBITMAP, kPatternCount> patternBitmaps{};
  bool stockFilled = false;
  host::HPALETTE palette = 0;
};

TableState& BrushTableState() {
  static TableState state;
  return state;
}

void FillStockRows() {
  TableState& s = BrushTableState();
  if (s.stockFilled) return;
  static constexpr int kStock[4] = {host::BLACK_BRUSH, host::WHITE_BRUSH, host::LTGRAY_BRUSH, host::HOLLOW_BRUSH};
  for (int i = 0; i < 4; ++i) {
    auto brush = static_cast<host::HBRUSH>(host::GetStockObject(kStock[i]));
    host::LOGBRUSH lb{};
    host::GetObject(brush, sizeof lb, &lb);
    // The four stock rows must follow kRowBlack in the order of kStock. Each colour is read back
    // from the brush itself. No free function here touches these rows, as stock objects need no
    // deletion.
    s.rows[static_cast<size_t>(kRowBlack + i)] = BrushTableRow{lb.lbColor, brush};
  }
  s.stockFilled = true;
}

void MakePattern(int n) {
  TableState& s = BrushTableState();
  auto i = static_cast<size_t>(n);
  // An existing brush is kept, so InitBrushTable and BrushRow can both call this in either order.
  if (s.rows[kPatternRow0 + i].brush) return;
  std::array<uint8_t, 32> bits = PatternBits(n);
  // One bit per pixel: 32 pixels make 4 bytes a row, and 8 rows make the 32 bytes of PatternBits.
  s.patternBitmaps[i] = host::CreateBitmap(32, 8, 1, 1, bits.data());
  s.rows[kPatternRow0 + i].brush = host::CreatePatternBrush(s.patternBitmaps[i]);
}

}  // namespace

host::COLORREF BrushRowColour(int row) {
  if (row >= 0 && row < 66) {
    const Rgb& c = kRowColours[row];
    // PALETTERGB sets a marker in the high byte, so this is not a plain RGB value;
    // PaletteEntryColour masks it off.
    return host::PALETTERGB(c.r, c.g, c.b);
  }
  if (row >= 88 && row < kBrushRows) FillStockRows();
  // Rows from 66 up answer the stored colour; asking for a pattern row's colour does not create
  // its brush.
  if (row >= 0 && row < kBrushRows) return BrushTableState().rows[static_cast<size_t>(row)].color;
  return 0;
}

std::array<uint8_t, 32> PatternBits(int n) {
  std::array<uint8_t, 32> bits{};
  if (n < 0 || n >= kPatternCount) return bits;
  for (int row = 0; row < 8; ++row) {
    uint8_t g = kPatternGroups[n][row & 3];
    // The 4-pixel group fills both halves of a byte, so 0xA becomes 0xAA, and four such bytes make
    // the 32-pixel row. row & 3 makes rows 4 to 7 repeat rows 0 to 3.
    for (int b = 0; b < 4; ++b) bits[static_cast<size_t>(row * 4 + b)] = static_cast<uint8_t>(g << 4 | g);
  }
  return bits;
}

const BrushTableRow& BrushRow(int row) {
  TableState& s = BrushTableState();
  // An out-of-range row answers the hollow brush instead of failing.
  if (row < 0 || row >= kBrushRows) row = kRowHollow;
  auto r = static_cast<size_t>(row);
  if (row >= 88) {
    FillStockRows();
  } else if (row >= kPatternRow0) {
    MakePattern(row - kPatternRow0);
  } else if (!s.rows[r].brush) {
    s.rows[r].color = BrushRowColour(row);
    s.rows[r].brush = host::CreateSolidBrush(s.rows[r].color);
  }
  // The reference points into the static table and stays valid, but a brush handle copied from it
  // is dead once its free function has run.
  return s.rows[r];
}

// Solid rows are not prepared here; BrushRow makes them on first use.
void InitBrushTable() {
  for (int n = 0; n < kPatternCount; ++n) MakePattern(n);
  FillStockRows();
}

void FreeColourBrushRows() {
  TableState& s = BrushTableState();
  for (int bank = 0; bank < 3; ++bank) {
    for (int i = 0; i < kBankSize; ++i) {
      BrushTableRow& row = s.rows[static_cast<size_t>(bank * kBankSize + i)];
      if (row.brush) host::DeleteObject(row.brush);
      // Zeroing makes BrushRow create the brush again and prevents a second delete. A brush must
      // not be selected into a device context when it is deleted.
      row.brush = 0;
    }
  }
}

void FreePatternBrushes() {
  TableState& s = BrushTableState();
  for (int n = 0; n < kPatternCount; ++n) {
    auto i = static_cast<size_t>(n);
    if (s.rows[kPatternRow0 + i].brush) host::DeleteObject(s.rows[kPatternRow0 + i].brush);
    if (s.patternBitmaps[i]) host::DeleteObject(s.patternBitmaps[i]);
    s.rows[kPatternRow0 + i].brush = 0;
    s.patternBitmaps[i] = 0;
  }
}

host::COLORREF PaletteEntryColour(int i) {
  if (i < 0 || i >= kPaletteEntries) return 0;
  if (i < 15) {
    // An even ramp from white to black: i = 0 gives 255, i = 7 gives 255 - 127 = 128 and i = 14
    // gives 0.
    int v = 255 - i * 255 / 14;
    return host::RGB(v, v, v);
  }
  // Entries 15 to 30 take rows 0 to 15. The mask removes the PALETTERGB marker and leaves red,
  // green and blue.
  if (i < 31) return BrushRowColour(i - 15) & 0x00FFFFFF;
  if (i == 31) return host::RGB(192, 192, 192);
  // Entries 32 to 45 take rows 24 to 37.
  if (i < 46) return BrushRowColour(i - 32 + 24) & 0x00FFFFFF;
  // The program's further colours: a 6 x 6 x 5 colour cube, then five greys.
  int k = i - 46;
  if (k < 180) {
    static constexpr uint8_t kLevels6[6] = {0, 51, 102, 153, 204, 255};
    static constexpr uint8_t kLevels5[5] = {0, 64, 128, 192, 255};
    // Blue changes fastest, then green, then red. Entry 100 has k = 54, so red is level 1 (51),
    // green is 10 % 6 = level 4 (204) and blue is level 4 (255).
    return host::RGB(kLevels6[k / 30], kLevels6[(k / 5) % 6], kLevels5[k % 5]);
  }
  static constexpr uint8_t kGreys[5] = {32, 96, 160, 192, 224};
  // k runs from 180 to 184 here, entries 226 to 230. A kPaletteEntries above 231 would need more
  // greys, or this would read past the array.
  return host::RGB(kGreys[k - 180], kGreys[k - 180], kGreys[k - 180]);
}

host::HPALETTE GetPalette() {
  TableState& s = BrushTableState();
  if (s.palette) return s.palette;
  // A LOGPALETTE is a 4-byte header followed by 4-byte entries, hence the size and the offset of 4
  // used when copying. CreatePalette makes its own copy, so the buffer may go when the function
  // returns.
  std::vector<uint8_t> buffer(4 + 4 * static_cast<size_t>(kPaletteEntries));
  auto* lp = reinterpret_cast<host::LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = kPaletteEntries;
  for (int i = 0; i < kPaletteEntries; ++i) {
    host::COLORREF c = PaletteEntryColour(i);
    uint8_t entry[4] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
                        static_cast<uint8_t>((c >> 16) & 0xFF), 0};  // red, green, blue, flags
    std::memcpy(buffer.data() + 4 + 4 * static_cast<size_t>(i), entry, 4);
  }
  s.palette = host::CreatePalette(lp);
  return s.palette;
}

host::HPALETTE SelectPortPalette(host::HDC dc) {
  if (!dc) return 0;
  host::HPALETTE previous = host::SelectPalette(dc, GetPalette(), host::TRUE);
  // Selecting alone does not map the colours to the device; realizing has to follow. The caller
  // gets the previous palette so that it can select it back.
  host::RealizePalette(dc);
  return previous;
}

void FreePalette() {
  TableState& s = BrushTableState();
  if (s.palette) host::DeleteObject(s.palette);
  // With the handle cleared, the next GetPalette builds a new palette. Device contexts should have
  // their previous palette back before this runs.
  s.palette = 0;
}

}  // namespace orvandel
