/*
 * Lays out and draws the palette and the group selector, and turns clicks on them into selections.
 * LayoutPalette computes the cell boxes afresh for both DrawPalette and ClickPaletteEntry, so a
 * click is tested against the same boxes that were drawn. Measuring and drawing happen in a fixed
 * scale that a scope object sets and takes back. The two routine items at the end tie this to the
 * frame's walk, which supplies position, width and, without item data, the window. A click on an
 * entry goes to SetPartboxEntry, whose redraw request comes back to the palette's draw routine.
 */
#include "score/partbox/partbox_drawing.h"

#include <algorithm>

#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/drawing_primitives.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/model/clef_table.h"
#include "score/partbox/partbox.h"
#include "score/partbox/partbox_insert.h"
#include "score/window/score_colors.h"

namespace orvandel {

namespace {

// The palette's scale: 72 dots per inch, staff size 10, 100 %; the scale
// before it comes back at the end of the scope.
class PdPaletteScale {
 public:
  // The score scale is shared state, so the old values are read before the first setter runs.
  // Scopes may nest: an inner one finds the palette scale and puts that back.
  PdPaletteScale() {
    const ScoreScaleState& s = ScoreScale();
    ppi_ = s.ppi;
    index_ = s.staffSizeIndex;
    percent_ = s.sizePercent;
    SetScoreResolution(kPalettePpi);
    SetScoreScalePercent(100);
    SetStaffSizeMetrics(kPaletteStaffSize);
  }
  ~PdPaletteScale() {
    SetScoreResolution(ppi_);
    SetScoreScalePercent(percent_);
    SetStaffSizeMetrics(index_);
  }
  // A copy would restore the scale a second time, at the end of its own life, so copying is ruled
  // out.
  PdPaletteScale(const PdPaletteScale&) = delete;
  PdPaletteScale& operator=(const PdPaletteScale&) = delete;
  static constexpr int kPalettePpi = 72;
  static constexpr int kPaletteStaffSize = 10;

 private:
  int ppi_ = 72, index_ = 0, percent_ = 100;
};

constexpr int kPdInset = 1;        // cells start this far in from the panel's edge
constexpr int kPdSeparatorGap = 3;  // below a group's last row: the line, then the next group
constexpr int kPdLeastCellWidth = 8;
// The high byte that marks an entry as a time signature to be composed from digits or replaced by
// a symbol.
constexpr uint16_t kPdFigureGroup = 0x82;
constexpr uint16_t kPdCommonTimeFigure = 0xE0;
constexpr uint16_t kPdCutTimeFigure = 0xE1;
constexpr uint16_t kPdCommonTimeGlyph = 0x050A;
constexpr uint16_t kPdCutTimeGlyph = 0x050B;
constexpr uint16_t kPdDigitGlyph = 0x0500;
constexpr int kPdGroupClefs = 4;

// Measured from the drawing position to the right edge of the ink, so the glyph's left offset is
// included.
int PdGlyphExtent(uint16_t code) {
  GlyphMetrics m;
  GetGlyphMetrics(code, &m);
  return m.x + m.width;
}

// A time-signature entry's figure: the common or cut time symbol, or the
// numerator (the entry's kind) over the denominator (its value's code).
struct PdFigure {
  uint16_t symbol = 0;
  int numerator = 0, denominator = 0;
};
// The entry {6, 3, 0x8266} gives 6 over 1 << 3, that is 6/8; of the glyph code, only the two
// symbol codes in the low byte matter. The caps hold the numerator to two digits, which is all
// PdDrawNumber can draw, and the denominator to 64.
PdFigure PdFigureOf(const PartboxEntry& e) {
  PdFigure f;
  const int low = e.glyph & 0xFF;
  if (low == kPdCommonTimeFigure) f.symbol = kPdCommonTimeGlyph;
  else if (low == kPdCutTimeFigure) f.symbol = kPdCutTimeGlyph;
  else {
    f.numerator = std::min<int>(e.kind, 99);
    f.denominator = 1 << std::min<int>(e.value, 6);
  }
  return f;
}

int PdNumberExtent(int n) {
  int w = 0;
  for (int d : {n / 10, n % 10})
    if (d || n >= 10 || w == 0) w += PdGlyphExtent(static_cast<uint16_t>(kPdDigitGlyph + d)) + 1;
  return w;
}

// For 12 it draws the 1, moves right by that digit's extent plus one dot, and draws the 2. Expects
// 0 to 99: a larger number would give a tens digit above 9 and so a code outside the digits.
void PdDrawNumber(int x, int y, int n) {
  if (n >= 10) {
    DrawGlyph(x, y, static_cast<uint16_t>(kPdDigitGlyph + n / 10));
    x += PdGlyphExtent(static_cast<uint16_t>(kPdDigitGlyph + n / 10)) + 1;
  }
  DrawGlyph(x, y, static_cast<uint16_t>(kPdDigitGlyph + n % 10));
}

int PdFigureExtent(const PartboxEntry& e) {
  const PdFigure f = PdFigureOf(e);
  if (f.symbol) return PdGlyphExtent(f.symbol);
  return std::max(PdNumberExtent(f.numerator), PdNumberExtent(f.denominator));
}

// The figure with the middle of the two numbers at y.
void PdDrawFigure(int x, int y, const PartboxEntry& e) {
  const PdFigure f = PdFigureOf(e);
  const int s = CurrentStaffMetrics().pixelSpace;
  if (f.symbol) {
    DrawGlyph(x, y, f.symbol);
    return;
  }
  // Each number is centred on the common width, the numerator one staff space above y and the
  // denominator one below.
  const int w = PdFigureExtent(e);
  PdDrawNumber(x + (w - PdNumberExtent(f.numerator)) / 2, y - s, f.numerator);
  PdDrawNumber(x + (w - PdNumberExtent(f.denominator)) / 2, y + s, f.denominator);
}

// Left offset, glyph and two dots of room on the right, but at least 8: an offset of 4 and an
// extent of 1 make 7, which is raised to 8. Clefs are measured by the sign they show, not by their
// stored code.
int PdCellWidth(int group, int index) {
  const PartboxGroupDescriptor& d = PartboxGroup(group);
  const PartboxEntry e = PartboxEntryAt(group, index);
  const int glyph = IsPaletteFigure(e.glyph) ? PdFigureExtent(e) : PdGlyphExtent(PartboxEntryGlyph(group, index));
  return std::max(kPdLeastCellWidth, d.glyphX + glyph + 2);
}

// The rows of ink a clef covers, relative to its staff's top line: its
// sign at the sign line and, for the octave clefs, the 8 where the clef
// routine puts it (6 and 7 spaces below the top line, 2 above).
struct PdInkRows {
  int top = 0, bottom = 0;
};
// The mark positions have to follow DrawClefGlyph; if that routine moves the 8, the centring here
// goes off.
PdInkRows PdClefInk(int clef, int s) {
  const ClefRow& row = ClefTableRow(clef);
  const uint16_t sign = row.family == kClefFamilyF ? kGlyphFClef : row.family == kClefFamilyC ? kGlyphCClef : kGlyphGClef;
  GlyphMetrics m;
  GetGlyphMetrics(sign, &m);
  const int signY = s * row.signLine / 2;
  PdInkRows ink{signY + m.y, signY + m.y + m.height};
  int markY = 0;
  if (clef == 0) markY = 6 * s;
  else if (clef == 3) markY = -2 * s;
  else if (clef == 4) markY = 7 * s;
  else return ink;
  GetGlyphMetrics(kGlyphOctaveMark, &m);
  ink.top = std::min(ink.top, markY + m.y);
  ink.bottom = std::max(ink.bottom, markY + m.y + m.height);
  return ink;
}

// A clef entry: the clef routine draws the clef of the entry's number on
// its staff, at the height its sign line gives (with the octave mark of
// the octave clefs); the staff lies so that the clef's ink is centred in
// the cell.
void PdDrawClefEntry(const PaletteCell& c, int clef) {
  const int s = CurrentStaffMetrics().pixelSpace;
  const PdInkRows ink = PdClefInk(clef, s);
  // Subtracting ink.top turns the place wanted for the ink into the place of the staff's top line.
  // In a cell 60 high with ink from -10 to 40, the margin is 5 and the staff starts at 15, so the
  // ink covers 5 to 55.
  const int top = c.y + (c.h - (ink.bottom - ink.top)) / 2 - ink.top;
  DrawClefGlyph(c.x + PartboxGroup(kPdGroupClefs).glyphX, top, s, clef);
}

// Each group remembers a choice, but only the one in the window's current group is highlighted, so
// the three note groups together show a single selected cell. The box is erased first, which lets
// a cell be repainted alone, and the normal colours are put back for whatever is drawn next.
void PdDrawCell(EditorWindowPtr window, const PaletteCell& c) {
  const bool selected = c.group == PartboxWindowGroup(window) && c.index == PartboxSelectedEntry(c.group);
  SetPartboxColors(selected ? 1 : 0);
  EraseBox(c.x, c.y, c.w, c.h);
  const PartboxGroupDescriptor& d = PartboxGroup(c.group);
  const PartboxEntry e = PartboxEntryAt(c.group, c.index);
  if (c.group == kPdGroupClefs) {
    PdDrawClefEntry(c, e.value);
  } else if (IsPaletteFigure(e.glyph)) {
    PdDrawFigure(c.x + d.glyphX, c.y + d.glyphY, e);
  } else {
    DrawGlyph(c.x + d.glyphX, c.y + d.glyphY, e.glyph);
  }
  SetPartboxColors(0);
}

// The groups the palette shows.
int PdShownGroups(EditorWindowPtr window, int* out) {
  const int first = PartboxRecentGroup(window, 0);
  if (first > 2 && first < kPartboxGroupCount) {
    out[0] = first;
    return 1;
  }
  for (int g = 0; g < 3; ++g) out[g] = g;
  return 3;
}

// Item data, when given, is the window itself; null means the window being walked.
EditorWindowPtr PdWindowOfData(DataPtr data) { return data ? host::ToAddr32(data) : Walk().currentWindow; }

// The walk also calls this when it is not drawing, and then nothing may be painted.
int PdDrawSelectorItem(SpecItem*, int x, int y, DataPtr data) {
  if (Walk().drawing) DrawGroupSelector(PdWindowOfData(data), x, y, Walk().w);
  return 0;
}
// Uses the walk's own position and width instead of the arguments. The answer is 1 when the click
// hit an icon.
int PdClickSelectorItem(SpecItem*, int, int, DataPtr data) {
  const WalkContext& w = Walk();
  return ClickGroupSelector(PdWindowOfData(data), w.x, w.y, w.w, Input().mouseX, Input().mouseY);
}
int PdDrawPaletteItem(SpecItem*, int x, int y, DataPtr data) {
  if (Walk().drawing) {
    const PartboxRedraw& r = PendingPartboxRedraw();
    const EditorWindowPtr window = PdWindowOfData(data);
    // A request counts only for the window it names. Any other window, or a request with group -1,
    // gets the full palette.
    if (r.window == window && r.group >= 0) DrawPalette(window, x, y, Walk().w, r.group, r.oldEntry, r.newEntry);
    else DrawPalette(window, x, y, Walk().w);
  }
  return 0;
}
int PdClickPaletteItem(SpecItem*, int, int, DataPtr data) {
  const WalkContext& w = Walk();
  return ClickPaletteEntry(PdWindowOfData(data), w.x, w.y, w.w, Input().mouseX, Input().mouseY);
}

}  // namespace

// 0x8266 is a figure, while 0x050D, the first time-signature entry, is drawn as an ordinary glyph.
bool IsPaletteFigure(uint16_t code) { return (code >> 8) == kPdFigureGroup; }

// Fills rows from left to right, group by group, each group starting on a new row. With y = 0 and
// the three note groups on one row each (28, 34 and 28 high), the rows start at 1, 32 and 69, the
// separators lie at 30 and 67, and the height is 98.
PaletteLayout LayoutPalette(EditorWindowPtr window, int x, int y, int width) {
  PdPaletteScale scale;
  PaletteLayout out;
  int groups[3];
  const int n = PdShownGroups(window, groups);
  const int left = x + kPdInset, right = x + width - kPdInset;
  int cy = y + kPdInset;
  for (int k = 0; k < n; ++k) {
    const int g = groups[k];
    const int rowHeight = PartboxGroup(g).rowHeight;
    int cx = left;
    for (int i = 0; i < PartboxEntryCount(g); ++i) {
      const int w = PdCellWidth(g, i);
      // The second test keeps a cell wider than the panel on the empty row it is on; wrapping it
      // would just leave a blank row above.
      if (cx + w > right && cx > left) {
        cx = left;
        cy += rowHeight;
      }
      out.cells.push_back(PaletteCell{g, i, cx, cy, w, rowHeight});
      cx += w;
    }
    cy += rowHeight;
    if (k + 1 < n) {
      out.separators.push_back(cy + 1);
      cy += kPdSeparatorGap;
    }
  }
  out.height = cy + kPdInset - y;
  return out;
}

// The right and bottom edges are excluded, so a point on the border between two cells belongs to
// the right or lower one. A miss, such as a click on a separator, gives a default cell.
PaletteCell PaletteCellAt(const PaletteLayout& layout, int x, int y) {
  for (const PaletteCell& c : layout.cells)
    if (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h) return c;
  return PaletteCell{};
}

int DrawPalette(EditorWindowPtr window, int x, int y, int width, int onlyGroup, int a, int b) {
  const PaletteLayout layout = LayoutPalette(window, x, y, width);
  PdPaletteScale scale;
  // Repaints just the old and the new entry; frame and separators stay untouched. An index of -1
  // matches no cell, and the full height is still returned.
  if (onlyGroup >= 0) {
    for (const PaletteCell& c : layout.cells)
      if (c.group == onlyGroup && (c.index == a || c.index == b)) PdDrawCell(window, c);
    return layout.height;
  }
  // The raised frame first: the cells lie inside it.
  SetPartboxColors(0);
  EraseBox(x, y, width, layout.height);
  DrawPartboxFrame(x, y, width, layout.height);
  for (const PaletteCell& c : layout.cells) PdDrawCell(window, c);
  for (int sy : layout.separators) DrawHLine(x + kPdInset, sy, width - 2 * kPdInset);
  return layout.height;
}

// Icon 0 stands for the three note groups and icon 1 for group 3, so icon 7 is group 9. The way
// back is not exact: groups 1 and 2 both map to icon 0, which leads to group 0.
int GroupOfIcon(int icon) { return icon <= 0 ? 0 : std::min(icon + 2, kPartboxGroupCount - 1); }
int IconOfGroup(int group) { return group <= 2 ? 0 : std::min(group - 2, kGroupIconCount - 1); }

// At least one, since the other selector functions divide by it even when the panel is narrower
// than an icon.
int GroupIconsPerRow(int width) { return std::max(1, width / kGroupIconSize); }
int GroupSelectorHeight(int width) {
  const int perRow = GroupIconsPerRow(width);
  // Rounds up to whole rows: eleven icons at four per row, for instance, would take (11 + 3) / 4 =
  // 3.
  return (kGroupIconCount + perRow - 1) / perRow * kGroupIconSize;
}

int DrawGroupSelector(EditorWindowPtr window, int x, int y, int width) {
  PdPaletteScale scale;
  const int perRow = GroupIconsPerRow(width);
  const int pressed = IconOfGroup(PartboxWindowGroup(window));
  for (int i = 0; i < kGroupIconCount; ++i) {
    const int cx = x + i % perRow * kGroupIconSize, cy = y + i / perRow * kGroupIconSize;
    SetPartboxColors(i == pressed ? 1 : 0);
    EraseBox(cx, cy, kGroupIconSize, kGroupIconSize);
    FrameBox(cx, cy, kGroupIconSize, kGroupIconSize);
    if (i == pressed) FrameBox(cx + 1, cy + 1, kGroupIconSize - 2, kGroupIconSize - 2);
    const uint16_t icon = PartboxGroup(GroupOfIcon(i)).icon;
    GlyphMetrics m;
    GetGlyphMetrics(icon, &m);
    // Taking off the glyph's own offsets centres its ink, not its drawing position, in the icon
    // box.
    DrawGlyph(cx + (kGroupIconSize - m.width) / 2 - m.x, cy + (kGroupIconSize - m.height) / 2 - m.y, icon);
  }
  SetPartboxColors(0);
  return GroupSelectorHeight(width);
}

int GroupIconAt(int x0, int y0, int width, int x, int y) {
  // Must come before the divisions: these round toward zero, so a point just left of or above the
  // selector would count as column or row 0.
  if (x < x0 || y < y0) return -1;
  const int perRow = GroupIconsPerRow(width);
  const int col = (x - x0) / kGroupIconSize, row = (y - y0) / kGroupIconSize;
  // The strip right of the last full column belongs to no icon; without this test it would hit the
  // first icon of the next row.
  if (col >= perRow) return -1;
  const int i = row * perRow + col;
  return i < kGroupIconCount ? i : -1;
}

int ClickGroupSelector(EditorWindowPtr window, int x0, int y0, int width, int x, int y) {
  const int icon = GroupIconAt(x0, y0, width, x, y);
  if (icon < 0) return 0;
  const int group = GroupOfIcon(icon);
  // Nothing is selected again when the group is already current and in front. Clicking the note
  // icon while group 1 is current does switch to group 0. The release is awaited in either case,
  // so the press is used up here.
  if (group != PartboxWindowGroup(window) || PartboxRecentGroup(window, 0) != group)
    SelectPartboxGroup(window, group, true);
  WaitMouseUp();
  return 1;
}

int ClickPaletteEntry(EditorWindowPtr window, int x0, int y0, int width, int x, int y) {
  const PaletteCell c = PaletteCellAt(LayoutPalette(window, x0, y0, width), x, y);
  if (c.index < 0) return 0;
  SetPartboxEntry(window, c.group, c.index);
  // The choice is already stored and drawn at this point. A button still held then goes on to
  // insert the entry, while a short click just selects it.
  if (IsClickHeld()) {
    GetContentRect(window, nullptr, kContentClip);
    InsertFromPartbox();
  }
  return 1;
}

// Static, so the returned pointer outlives the call. One item serves every window because it
// stores none; the window is found at each draw or click.
SpecItem* GroupSelectorItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, PdClickSelectorItem, PdDrawSelectorItem};
  return item.spec();
}

SpecItem* PaletteItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, PdClickPaletteItem, PdDrawPaletteItem};
  return item.spec();
}

}  // namespace orvandel
