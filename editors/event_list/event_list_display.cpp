/*
 * Draws the event list's captions, background and rows through the current port, and sets the
 * limits of its vertical scroll bar. DrawEventListContent first stores the row height and content
 * size in the window and settles the scroll position, then walks the events from just above the
 * clip to its bottom. The stored row height feeds ListFocusOffset, which both the drawing and
 * ApplyListScrollLimits use, so scrolling and drawing agree on where the focus row lies.
 */
#include "editors/event_list/event_list_display.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editors/common/event_row.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/row_marks.h"
#include "forms/bitmap_textures.h"
#include "forms/color_schemes.h"
#include "forms/editor_frame.h"
#include "forms/form_tree.h"
#include "forms/walk_context.h"
#include "platform/boxed_text.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr uint16_t kDispListWindowContainer = 151;
constexpr int kDispRowsMargin = 8;
// Scroll positions below this many pixels still draw the start line, which fills content y 0 up to
// one row height.
constexpr int32_t kDispStartLineZone = 50;

bool DispIsListWindowType(uint16_t type) {
  return type == kDispListWindowContainer || type == WT_EVENT_LIST || type == WT_TEMPO_LIST;
}

}  // namespace

// A segment of width 7 at cw 8 takes 56 pixels; if its text measures 50, the last 6 are erased. A
// closing segment of width 0 erases nothing and leaves x where its text began, so the end x does
// not include that text.
int DrawColumnCaptions(int x, int y, int cw, const std::string& caption, bool transparent) {
  const int h = std::max<int>(Port().lineHeight, 1);
  for (const CaptionSegment& s : SplitCaption(caption)) {
    int used = 0;
    if (!s.text.empty()) {
      DrawTextAt(x, y, s.text.c_str());
      used = TextWidth(s.text.c_str());
    }
    const int column = s.width * cw;
    if (!transparent && column > used) EraseBox(x + used, y, column - used, h);
    x += column;
  }
  return x;
}

void DrawEventListCaptions(EditorWindowPtr window, int x, int y) {
  if (!IsEditorWindow(window)) return;
  EventListWindowRef w(window);
  const CaptionSet set =
      CaptionSetOf(w.Type(), IsFolder(w.Sequence()) != 0, (w.View3() & kListView3EndPositions) != 0);
  const int cw = std::max<int>(Port().charWidth, 1);
  const int width = w.Width();
  DrawLineTo(x, y, x + width, y);
  SetSlateColors(true);
  // Every caption set opens with an empty segment two characters wide. Starting 2 * cw further
  // left puts the caption after it at x + 8 - ScrollX, the left edge the rows get.
  DrawColumnCaptions(x + kDispRowsMargin - 2 * cw - w.ScrollX(), y + 1, cw, CaptionText(set), false);
  const int bottom = y + 1 + std::max<int>(Port().lineHeight, 1);
  DrawLineTo(x, bottom, x + width, bottom);
}

// The slate branch leaves the port in slate colours, so callers that draw text afterwards set the
// yellow panel colours again. An empty or negative box returns before any colour changes.
void EraseListArea(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  EditorWindowPtr window = CurrentEditorWindow();
  if (IsEditorWindow(window)) {
    EventListWindowRef r(window);
    if ((r.View3() & kListView3TempoList) && (r.View2() & kListView2TexturedTempo)) {
      DrawBackgroundTexture3(x, y, w, h, 0, 0);
      return;
    }
  }
  SetShadedSlateColors();
  EraseBox(x, y, w, h);
}

void ApplyListScrollLimits(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return;
  EventListWindowRef w(window);
  if (!DispIsListWindowType(w.Type())) return;
  SpecItem* bar = FrameVScrollBarItem();
  if (!bar) return;
  ValueHead& v = *As<ValueHead>(bar);
  // The frame's largest position is taken as the list's height less the
  // list's own visible height, unclamped: the bar's range may be shortened
  // by its zoom buttons and is held at 0 for a list shorter than the
  // window, and either would let the end line pass the focus row.
  ContentExtent(window);
  const int visible = w.Height() - w.HeaderHeight() - NonContentHeight(window);
  const int32_t frameMost = std::max(VerticalContentExtent(), 1) - visible;
  // ListScrollRangeFor adds the visible height back, so it cancels out. With extent 1600, window
  // 400, header 40, non-content 20, rows of 16 and focus 160: visible is 340, frameMost 1260, the
  // least 16 - 160 = -144 and the most 1260 + 340 - 32 - 160 + 1 = 1409.
  const ListScrollRange r = ListScrollRangeFor(frameMost, w.Height(), w.HeaderHeight(), NonContentHeight(window),
                                               ListRowHeight(window), ListFocusOffset(window));
  v.minimum = r.least;
  v.maximum = r.most;
}

int DrawEventListContent(EditorWindowPtr window, int x, int y, uint16_t drawFlags, uint32_t named1,
                         uint32_t named2) {
  if (!IsEditorWindow(window)) return 0;
  EventListWindowRef w(window);
  // The font comes first because lineHeight and charWidth are read from the port right after it.
  SetFontSize(ListFontOfWindow(window));
  const int rh = std::max<int>(Port().lineHeight, 1);
  const int cw = std::max<int>(Port().charWidth, 1);
  w.SetRowHeight(static_cast<int16_t>(rh));
  SetYellowPanelColors();
  w.SetCachedWidth(static_cast<uint32_t>(kListContentCharacters * cw + kDispRowsMargin));

  const Ptr32 events = WindowEvents(window);
  const RowFilter filter = WindowRowFilter(window);
  // A cached height of 0 asks for a recount over the whole list. The two extra rows are the start
  // and end lines: 98 rows of 16 pixels give 1600.
  if (w.CachedHeight() == 0) {
    const int64_t rows = WindowListRows(window, events, filter);
    w.SetCachedHeight(static_cast<uint32_t>(std::min<int64_t>((rows + 2) * rh, INT32_MAX)));
  }
  const int32_t height = static_cast<int32_t>(w.CachedHeight());
  const int32_t focus = ListFocusOffset(window);
  // Puts the first selected shown event on the focus row. With 20 rows before it, rows of 16 and
  // focus 160, the start line counts as one more: 21 * 16 - 160 = 176. A count of -1 (nothing
  // selected) leaves the scroll position, and the flag is cleared below in either case, so it acts
  // once.
  if (w.View2() & kListView2ScrollToSelection) {
    const int32_t before = CountListRows(events, INT32_MAX, filter, 0, true);
    if (before >= 0) w.SetScrollY(std::max<int32_t>(0, (before + 1) * rh - focus));
  }
  // Content that has shrunk can leave the position past the last event row, whose top is height -
  // 2 * rh. With height 1600, focus 160 and window 400 it returns to 1360.
  if (w.ScrollY() > height - 2 * rh) w.SetScrollY(std::max<int32_t>(0, height + focus - w.Height()));
  w.SetView2(static_cast<uint8_t>(w.View2() & ~kListView2ScrollToSelection));

  const WalkContext& walk = Walk();
  const int32_t scroll = w.ScrollY();
  const int rowsX = x + kDispRowsMargin - w.ScrollX();
  const int width = kListContentCharacters * cw;
  const int32_t clipTop = walk.clipTop, clipBottom = walk.clipBottom;
  EraseListArea(rowsX - kDispRowsMargin, clipTop, kDispRowsMargin, clipBottom - clipTop);
  SetYellowPanelColors();
  const int32_t listTop = y - scroll + rh;  // the first event row's top
  if (scroll < kDispStartLineZone) {
    EraseListArea(rowsX, y - scroll - rh, width, 2 * rh);
    SetYellowPanelColors();
    DrawTextCells(kListContentCharacters, rowsX, listTop - rh, kStartOfListText);
  }
  // From one row above the clip.
  const int32_t offset = std::max<int32_t>(0, clipTop - rh - listTop);
  const RowSkip skip = SkipWindowRows(window, events, offset, rh, filter);
  // Steps back by the pixels the skip left over, so rowY is the top of the cursor's row: offset
  // 100 with one-row events of 16 passes six rows, leaves 4 and starts at listTop + 96.
  int32_t rowY = listTop + (offset - skip.offset);
  const CellSpan span = ListSpan(events);
  Ptr32 c = skip.cursor;
  if (events && span.Holds(c)) w.SetFirstShownOffset(static_cast<int32_t>(c - events));
  const uint16_t reverse = Port().reverse;
  int drawn = 0;
  for (; !IsListEnd(span, c) && rowY < clipBottom; c = NextEvent(span, c)) {
    // A hidden event takes no height, so rowY stays.
    if (KindHidden(filter.filter, CellStatus(c))) continue;
    const bool selected = IsCellSelected(c);
    // Rows that are not wanted still advance rowY below, which keeps a partial redraw on the right
    // lines.
    const bool wanted = (drawFlags & kListDrawAll) || ((drawFlags & kListDrawNamed) && (c == named1 || c == named2)) ||
                        ((drawFlags & kListDrawSelected) && selected);
    if (wanted) {
      // A selected row is drawn in exchanged colours over its whole width
      // (the selected-text look); every row's box is cleared first, so no
      // pixel of an earlier look stays between its cells.
      DrawingPort& port = Port();
      if (selected) std::swap(port.textColor, port.backColor);
      port.reverse = 0;
      EraseBox(rowsX, rowY, width, rh);
      DrawEventRow(c, rowsX, rowY);
      if (selected) std::swap(port.textColor, port.backColor);
      port.reverse = reverse;
      ++drawn;
    }
    rowY += rh;
  }
  // Not reached when the rows fill the clip. If the end line crosses the clip's bottom, the height
  // left to erase is not positive and EraseListArea returns at once.
  if (IsListEnd(span, c) && rowY < clipBottom) {
    DrawTextCells(kListContentCharacters, rowsX, rowY, kEndOfListText);
    EraseListArea(rowsX - kDispRowsMargin, rowY + rh, width + kDispRowsMargin, clipBottom - rowY - rh);
    SetYellowPanelColors();
  }
  DrawLineTo(rowsX - 2, clipTop, rowsX - 2, clipBottom);
  return drawn;
}

}  // namespace orvandel
