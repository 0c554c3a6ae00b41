// The palette's pictures and clicks: the cells of the shown group (or the
// three note groups together) laid out in rows, each entry's glyph drawn
// at the palette's own scale (72 dots per inch, staff size 10, 100 %),
// the selected entry highlighted; the group selector's grid of 22 x 22
// icons; the clicks that choose a group or an entry (a held entry click
// starts the insertion drag).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// One entry's cell in window pixels.
struct PaletteCell {
  int group = -1;
  int index = -1;
  int x = 0, y = 0, w = 0, h = 0;
};
struct PaletteLayout {
  std::vector<PaletteCell> cells;
  std::vector<int> separators;  // y of the line between two groups
  int height = 0;
};
// The cells of the window's palette in a box at x, y, `width` wide.
PaletteLayout LayoutPalette(EditorWindowPtr window, int x, int y, int width);
// The cell at a point (index -1 none).
PaletteCell PaletteCellAt(const PaletteLayout& layout, int x, int y);

// Draws the palette at x, y in `width` pixels and answers its height;
// with `onlyGroup` >= 0 only the two entries `a` and `b` of that group are
// drawn again (a selection change).
int DrawPalette(EditorWindowPtr window, int x, int y, int width, int onlyGroup = -1, int a = -1, int b = -1);
// Whether a palette glyph code is a time-signature figure (glyph group
// 0x82): the palette draws those itself, the numerator over the
// denominator in digit glyphs, or the common and cut time symbols.
bool IsPaletteFigure(uint16_t code);

// ---- group selector ----
inline constexpr int kGroupIconSize = 22;
inline constexpr int kGroupIconCount = 11;
// The group icon i stands for (0: groups 0-2 together) and the icon of a group.
int GroupOfIcon(int icon);
int IconOfGroup(int group);
// Icons per row and the selector's height in a width.
int GroupIconsPerRow(int width);
int GroupSelectorHeight(int width);
// Draws the selector (the current group's icon pressed); answers its height.
int DrawGroupSelector(EditorWindowPtr window, int x, int y, int width);
// The icon under a point (-1 none).
int GroupIconAt(int x0, int y0, int width, int x, int y);

// Clicks in the window's panel at window x, y: the selector chooses a
// group (reordering when it changed or is not first in the list), an
// entry cell chooses the entry and, held, starts the insertion drag.
// Answers 1 when taken.
int ClickGroupSelector(EditorWindowPtr window, int x0, int y0, int width, int x, int y);
int ClickPaletteEntry(EditorWindowPtr window, int x0, int y0, int width, int x, int y);

// Form items of the panel: the selector and the palette, each drawing at
// its box and taking its clicks (the window is the walk's).
SpecItem* GroupSelectorItem();
SpecItem* PaletteItem();

}  // namespace orvandel
