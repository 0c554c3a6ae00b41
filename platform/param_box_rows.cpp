/*
 * Draws settings panels row by row, and rows of tab segments. ParamBoxFrame measures a panel into
 * the one static layout; the row functions go through LayoutRow, which draws at rowTop and moves
 * it down, so the frame call must come first and a new panel overwrites the layout of the one
 * before. Tab rows do not use that layout: SegmentPositions computes their edges for both drawing
 * and hit testing, which keeps the two in agreement.
 */
#include "platform/param_box_rows.h"

#include <algorithm>
#include <array>

#include "forms/bitmap_skins.h"
#include "forms/bitmap_textures.h"
#include "forms/color_records.h"
#include "forms/color_schemes.h"
#include "forms/field_values.h"
#include "forms/form_walker.h"
#include "forms/mouse_input.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_record.h"
#include "platform/widget_rendering.h"

namespace orvandel {
namespace {

inline constexpr int kFlagItems = 8;
inline constexpr int kSegmentGap = 8;  // pixels a segment adds to its characters

struct ParamRowsState {
  ParamBoxLayout layout;
  std::array<SpecItem*, kFlagItems> flagItems{};
};

ParamRowsState& ParamRows() {
  static ParamRowsState state;
  return state;
}

bool ParamTexturedPanels() { return UseBitmapSkins(); }

int16_t NarrowRow(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

void DrawParamRowItem(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return;
  SpecItem* const items[1] = {item};
  DrawItemList(items, x, y, data, 1);
}

// With left 110, inner width 180, label width 48 and value width 30, the item starts at 260, while
// the framed area takes the wider 48 and starts at 242. A walk that is not drawing still passes
// the item to DrawItemList and advances the row.
void LayoutRow(const char* label, int valueWidth, SpecItem* item, DataPtr data, bool framed) {
  ParamBoxLayout& L = ParamRows().layout;
  const int vw = valueWidth < 0 ? -valueWidth * Port().charWidth : valueWidth;
  // Only the first row after ParamBoxFrame sets the column; later rows keep it even when their
  // values are wider.
  if (L.valueColumn < 0) L.valueColumn = NarrowRow(std::max<int>(vw, L.labelWidth) + 6);
  PushWindowColors();
  const int valueX = L.left + L.innerWidth - vw;
  if (Walk().drawing && ParamTexturedPanels()) {
    const int area = std::max<int>(L.labelWidth, vw);
    const int areaX = L.left + L.innerWidth - area;
    if (framed) EraseBox(areaX, L.rowTop, area, L.rowHeight);
    if (label) {
      PushTextRgb();
      PushForeColor();
      SetForeColor(Walk().text ? Walk().text : StandardTextColor());
      DrawTextAt(L.left + 1, L.rowTop + (L.rowHeight - Port().lineHeight) / 2, label);
      PopForeColor();
      PopTextRgb();
    }
    DrawParamRowItem(item, valueX, L.rowTop, data);
    if (framed) DrawSunkenFrame(areaX, L.rowTop, area, L.rowHeight);
  } else {
    DrawParamRowItem(item, valueX, L.rowTop, data);
  }
  PopWindowColors();
  L.previousRowTop = L.rowTop;
  L.rowTop = NarrowRow(L.rowTop + L.rowStep);
}

}  // namespace

ParamBoxLayout& ParamBox() { return ParamRows().layout; }

int ParamRowHeight(int lineHeight) { return lineHeight < 14 ? lineHeight + 2 : lineHeight; }
int ParamRowStep(int lineHeight) { return lineHeight + 4; }

void ParamBoxFrame(int x, int y, int w, int h, int marginX, int marginY, int labelWidth, int fontSize,
                   bool drawBackground) {
  ParamBoxLayout& L = ParamRows().layout;
  // The margin is taken off here because it is added again for L.top, so the new panel's first row
  // lands exactly on the current row.
  if (y == kParamBoxContinue) y = L.rowTop - marginY;
  if (Walk().drawing && ParamTexturedPanels() && drawBackground) {
    int offsetX = 0, offsetY = 0;
    if (EditorWindowPtr window = Walk().currentWindow) {
      EditorWindowRef ew(window);
      offsetX = ew.ScrollX();
      offsetY = ew.ScrollY();
    }
    DrawBackgroundTexture(x, y, w, h, offsetX, offsetY);
  }
  // Must come before the line height and character width are read, as the row heights and a label
  // width in characters are computed from them.
  SetFontSize(fontSize);
  const int line = Port().lineHeight;
  L.left = NarrowRow(x + marginX);
  L.top = NarrowRow(y + marginY);
  L.innerWidth = NarrowRow(w - 2 * marginX);
  L.innerHeight = NarrowRow(h - 2 * marginY);
  L.right = NarrowRow(L.left + L.innerWidth);
  L.rowHeight = NarrowRow(ParamRowHeight(line));
  L.rowStep = NarrowRow(ParamRowStep(line));
  // Top of the lowest row that still fits: top 60, inner height 80 and row height 14 give 126.
  // LayoutRow does not check it.
  L.lastRowTop = NarrowRow(L.top + L.innerHeight - L.rowHeight);
  L.rowTop = L.top;
  L.previousRowTop = L.top;
  L.labelWidth = NarrowRow(labelWidth < 0 ? -labelWidth * Port().charWidth : labelWidth);
  L.valueColumn = -1;
  L.panelWidth = NarrowRow(w);
  SetForeColor(StandardTextColor());
}

void ParamBoxReset() { ParamBoxFrame(0, 0, 20000, 20000, 10, 10, -6, 2, true); }

void ParamBoxRow(const char* label, int valueWidth, SpecItem* item, DataPtr data) {
  LayoutRow(label, valueWidth, item, data, true);
}

void ParamBoxLabelRow(const char* label, int valueWidth, SpecItem* item, DataPtr data) {
  LayoutRow(label, valueWidth, item, data, false);
}

// 4 gives item 2; 0, 3 and 128 match no tested bit and give item 7.
int FlagRowItemIndex(int bit) {
  for (int i = 0; i < kFlagItems - 1; ++i) {
    if (bit == 1 << i) return i;
  }
  return kFlagItems - 1;
}

SpecItem*& FlagRowItem(int index) { return ParamRows().flagItems[static_cast<size_t>(std::clamp(index, 0, kFlagItems - 1))]; }

void ParamBoxFlagRow(const char* label, int bit, DataPtr data) {
  ParamBoxRow(label, ParamRows().layout.rowHeight, FlagRowItem(FlagRowItemIndex(bit)), data);
}

// From x 100 with 5 characters of 8 pixels the step is 48, so segments 0 to 2 give 100, 148, 196
// and 244. When last is below first only x is written and the answer is 1.
int SegmentPositions(std::span<int32_t, kSegmentPositions> out, int x, int widthChars, int first, int last) {
  last = std::min(last, kSegmentLast);
  const int step = widthChars * Port().charWidth + kSegmentGap;
  int count = 0;
  out[static_cast<size_t>(count++)] = x;
  for (int segment = first; segment <= last && count < kSegmentPositions; ++segment) {
    x += step;
    out[static_cast<size_t>(count++)] = x;
  }
  return count;
}

int SegmentRowHit(TabRowItem* item, int x, int32_t* segment) {
  if (!item) return 0;
  std::array<int32_t, kSegmentPositions> positions{};
  const int count = SegmentPositions(positions, x, item->widthChars, item->first, item->last);
  const int mouse = Input().mouseX;
  for (int i = 0; i + 1 < count; ++i) {
    // A segment owns its left edge but not its right one, so a mouse on a shared edge hits only
    // the segment to the right.
    if (positions[static_cast<size_t>(i)] <= mouse && mouse < positions[static_cast<size_t>(i + 1)]) {
      const int32_t hit = item->first + i;
      if (segment) *segment = hit;
      SpecItem* current = Walk().currentItem;
      if (current && IsValueItem(current->flags)) SetFieldValue(kSetAbsolute, hit);
      return 1;
    }
  }
  return 0;
}

void DrawSegmentRow(int x, int y, int width, std::span<const char* const> labels, int widthChars, int current,
                    int first, int last) {
  // Segments 0 to 50 would need 52 edges, one more than the array holds.
  if (last > kSegmentLast - 1) return;
  std::array<int32_t, kSegmentPositions> positions{};
  const int count = SegmentPositions(positions, x, widthChars, first, last);
  const int h = Port().lineHeight + 2;
  for (int i = 0; i + 1 < count; ++i) {
    const int segment = first + i;
    const int left = positions[static_cast<size_t>(i)], right = positions[static_cast<size_t>(i + 1)];
    SetBackColorEntry(segment == current ? &kLightGreyColor : &kMidGreyColor);
    EraseBox(left + 1, y + 1, right - left - 1, h - 1);
    DrawVLine(left, y, h + 1);
    DrawVLine(right, y, h + 1);
    DrawHLine(left, y, right - left + 1);
    if (segment != current) DrawHLine(left, y + h, right - left + 1);
    // Labels are indexed by segment number, not by place in the row: with first 2 the leftmost
    // segment takes labels[2].
    if (segment >= 0 && static_cast<size_t>(segment) < labels.size() && labels[static_cast<size_t>(segment)]) {
      const WalkContext saved = Walk();
      // Cuts a label too long for its segment at the right edge. Only the four clip bounds are put
      // back afterwards, and ApplyClip must follow them so that the next segment does not inherit
      // this limit.
      ClipRight(right);
      DrawingPort& p = Port();
      p.textMode = kTextModeTransparentAlt;
      DrawTextAt(left + 4, y + 1, labels[static_cast<size_t>(segment)]);
      p.textMode = kTextModeOpaque;
      Walk().clipLeft = saved.clipLeft;
      Walk().clipTop = saved.clipTop;
      Walk().clipRight = saved.clipRight;
      Walk().clipBottom = saved.clipBottom;
      ApplyClip();
    }
    ResetBackColor();
  }
  // count is at least 1, so with no segments end is x and the line covers the full width.
  const int end = positions[static_cast<size_t>(count - 1)];
  if (x + width > end) DrawHLine(end, y + h, x + width - end);
}

}  // namespace orvandel
