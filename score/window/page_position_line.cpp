/*
 * Keeps the song-position line of the page view in step with the song, and moves the song position
 * by mouse or page number. The window record holds the line's place, height and shown flag; since
 * the line is drawn and removed by the same inversion, those fields must match what is on the
 * screen. UpdatePagePositionLine finds the page line of a position, scrolls or redraws; the drag
 * loop and GoToPageOK change the song position and post a notice to the window.
 */
#include "score/window/page_position_line.h"

#include <algorithm>

#include "editors/common/catch_switch.h"
#include "editors/common/toolbox.h"
#include "engine/locate.h"
#include "engine/scrub_playback.h"
#include "forms/auto_scroll.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/positions.h"
#include "forms/scrolling.h"
#include "host/gdi/dc.h"
#include "host/gdi/gdi_types.h"
#include "host/gdi/objects.h"
#include "host/gdi/pen_brush.h"
#include "host/gdi/shapes.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/score_points.h"
#include "score/layout/page_layout.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"
#include "score/window/page_numbers.h"
#include "score/window/score_window_core.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/notice_codes.h"
#include "song/snap_position.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

PagePositionLineRecord g_pagePositionLine;
constexpr int32_t kPositionFollowHeight = 0x7FFF0000;
constexpr int kPositionFollowPages = 10000;
constexpr int32_t kGoToPageAnyHeight = 0x70000000;
constexpr int32_t kGoToPageEveryPosition = 0x7F000000;
constexpr int kPositionSnapDefault = 3;
constexpr uint8_t kPositionCatchBit = 0x01;  // view byte 4
constexpr int kPositionSmallBoldFont = 102;
// Preferences byte 325: a solid (not dashed) position line in the page view.
constexpr uint8_t kSolidScorePositionLineBit = 0x01;

// Rounds down on both sides of zero, so heights above the window's origin don't shift by a pixel:
// at 96 pixels an inch, 1 unit gives 0 and -1 unit gives -1.
int64_t PositionLinePixels(int64_t units) {
  const int ppi = std::max(1, ScoreScale().ppi);
  return units >= 0 ? units * ppi / 1024 : -((-units * ppi + 1023) / 1024);
}
int16_t PositionLineClamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

int PageContentTop(EditorWindowPtr window) {
  EditorFrameRef f(window);
  return f.HeaderHeight() + std::max<int>(f.ToolbarHeight(), 0);
}

// The strip is inverted with a not-xor pen in black, so that drawing it
// twice leaves every pixel as it was; dashed unless the preferences ask
// for a solid line, one pixel wide with the thin-line option, else three
// one-pixel lines x - 1 .. x + 1.  The dash gaps stay untouched (the
// background mode is transparent meanwhile) and every line starts its
// dashes at its top, so the same call puts the same pixels back.
void InvertPagePositionStrip(int x, int y, int h) {
  const host::HDC dc = Port().dc;
  if (h <= 0 || !dc) return;
  const bool solid = (Preferences().OptionBits325() & kSolidScorePositionLineBit) != 0;
  const host::HPEN pen = host::CreatePen(solid ? host::PS_SOLID : host::PS_DASH, 1, host::RGB(0, 0, 0));
  const host::HGDIOBJ previousPen = host::SelectObject(dc, pen);
  // With a black pen this mode flips every bit of a pixel, so 0x00 becomes 0xFF and the second
  // pass brings 0x00 back.
  const int previousMode = host::SetROP2(dc, host::R2_NOTXORPEN);
  const int previousBack = host::SetBkMode(dc, host::TRANSPARENT);
  const int first = Preferences().NarrowPositionLine() ? x : x - 1;
  const int last = Preferences().NarrowPositionLine() ? x : x + 1;
  for (int column = first; column <= last; ++column) {
    host::MoveToEx(dc, column, y, nullptr);
    // LineTo leaves out its end point, so exactly h rows are inverted, y to y + h - 1.
    host::LineTo(dc, column, y + h);
  }
  host::SetBkMode(dc, previousBack);
  host::SetROP2(dc, previousMode);
  // The old pen goes back into the device context before the new one is deleted, since a selected
  // pen must not be deleted.
  host::SelectObject(dc, previousPen);
  host::DeleteObject(pen);
}

// While a layout or staff list refresh is pending the page records don't yet fit the score, so the
// line is not moved.
bool PositionLineSettingUp(EditorWindowPtr window) {
  return (ScoreWindowRef(window).RefreshFlags() & (kRefreshLayout | kRefreshStaffList)) != 0;
}

// The position under a window point of the page view.
int32_t PagePositionUnderPoint(EditorWindowPtr window, int x, int y) {
  EditorWindowRef w(window);
  const int ppi = std::max(1, ScoreScale().ppi);
  // Undoes the drawing's conversion: with the content's top at 54, no scroll and 96 pixels an
  // inch, y = 150 gives 96 * 1024 / 96 = 1024 units. Points above the document count as height 0.
  const int64_t units = (int64_t{y} - PageContentTop(window) + w.ScrollY()) * 1024 / ppi;
  const LineRecordRef line =
      FindLineAtHeight(ScoreWindowRef(window).LayoutBlock(), static_cast<int32_t>(std::clamp<int64_t>(units, 0, INT32_MAX)));
  return PageLineXToPosition(window, line.Address(), x, false);
}

}  // namespace

// Returned by reference, because the dialog both reads the page and writes the typed one through
// this.
int& GoToPageNumber() {
  static int page = 1;
  return page;
}

bool PageSongRunning() {
  const SongPtr song = CurrentSong();
  if (!song) return false;
  const SongHeaderRef h(song);
  return h.Playing() != 0 || h.Recording() != 0;
}

void DrawPagePositionLine(EditorWindowPtr window, const LinePoint* newLine) {
  EditorWindowRef w(window);
  if (!window || !w.IsRecord()) return;
  if (window == WindowBeingPositioned()) return;
  // This inversion removes the line at its stored place, or draws it there when it was not shown.
  // Place and height must therefore not change between the two calls.
  InvertPagePositionStrip(w.PositionLineX(), w.PositionLineY(), w.PositionLineHeight());
  // A move keeps the stored height and the shown flag, so it suits a line that is on the screen
  // and stays on the same page line.
  if (newLine) {
    w.SetPositionLineX(newLine->x);
    w.SetPositionLineY(newLine->y);
    InvertPagePositionStrip(newLine->x, newLine->y, w.PositionLineHeight());
    return;
  }
  w.SetPositionLineShown(w.PositionLineShown() ? 0 : 1);
}

const PagePositionLineRecord& LastPagePositionLine() { return g_pagePositionLine; }

void UpdatePagePositionLine(EditorWindowPtr window, int32_t position) {
  // Cleared before the early returns, so that an update that does nothing reports neither a scroll
  // nor a redraw.
  g_pagePositionLine = {};
  if (!window || PositionLineSettingUp(window)) return;
  if (!CheckPageCursor()) return;
  EditorWindowRef w(window);
  const bool following = (w.ViewByte(4) & kPositionCatchBit) != 0;
  // Only a window that follows the song has its layout extended to the position; another one works
  // with what is laid out already.
  if (following) EnsurePageLayout(window, kPositionFollowHeight, position, kPositionFollowPages);
  const Handle layout = ScoreWindowRef(window).LayoutBlock();
  const LineRecordRef line = FindLineAtPosition(layout, position);
  const PageRecordRef page = CurrentPage();
  if (!line.Valid() || !page.Valid()) return;
  const int contentTop = PageContentTop(window);
  const int64_t originY = int64_t{contentTop} - w.ScrollY();
  // The line's top counts from its page's top; both are added before the conversion so that the
  // sum is rounded once.
  const int64_t top = PositionLinePixels(int64_t{line.Top()} + page.Top()) + originY;
  const int64_t height = std::max<int64_t>(PositionLinePixels(int64_t{line.Bottom()} - line.Top()), 1);
  const int64_t bottom = top + height;
  const int windowBottom = w.Height();
  if (following) {
    const bool below = top > windowBottom;
    const bool cutBelow = bottom > windowBottom && top >= contentTop;
    const bool above = bottom < contentTop;
    // With the content's top at 50 and the window's bottom at 600, a line from 40 to 300 scrolls,
    // while one from 40 to 590 stays, since it ends within 22 pixels of the bottom.
    const bool cutAbove = top < contentTop && bottom < windowBottom - kPageLineViewSlack;
    if (below || cutBelow || above || cutAbove) {
      // The line's top (the first line of page 1: the page's top) to the
      // content's top.
      const int64_t target = page.Number() == 1 && line.Number() == 0 ? PositionLinePixels(page.Top()) : PositionLinePixels(int64_t{line.Top()} + page.Top());
      g_pagePositionLine.scrolled = true;
      g_pagePositionLine.scrollY = static_cast<int32_t>(std::clamp<int64_t>(target, 0, INT32_MAX));
      // The line is taken away before the scroll, while its pixels still stand at the stored
      // place. This call then returns without drawing it again.
      if (w.PositionLineShown()) DrawPagePositionLine(window, nullptr);
      ScrollVertTo(0, g_pagePositionLine.scrollY, window);
      return;
    }
  }
  const int16_t x = PositionLineClamp16(PageLinePositionToX(window, line.Address(), position));
  const int16_t y = PositionLineClamp16(top), h = PositionLineClamp16(height);
  // An unchanged line is left alone, which spares two inversions and their flicker.
  if (w.PositionLineShown() && x == w.PositionLineX() && y == w.PositionLineY() && h == w.PositionLineHeight()) return;
  if (w.PositionLineShown()) DrawPagePositionLine(window, nullptr);  // away at the old place and height
  // The new place and height are stored first, because DrawPagePositionLine takes them from the
  // window and then switches the shown flag.
  w.SetPositionLineX(x);
  w.SetPositionLineY(y);
  w.SetPositionLineHeight(h);
  DrawPagePositionLine(window, nullptr);
  g_pagePositionLine.redrawn = true;
}

void ShowDragPosition(const char* label, int32_t position) {
  PrepareInfoLine();
  BeginInfoLineDrawing();
  SetFontSize(kPositionSmallBoldFont);
  DrawTextAt(8, 3, label);
  // The value starts at a fixed column whatever the label's length: with digits 7 pixels wide, at
  // 8 + 91 = 99.
  DrawPositionValue(position, 8 + 13 * CharWidth('0'), 3);
  EndInfoLineDrawing();
}

void DragPagePositionLine(EditorWindowPtr window, bool follow, int solo) {
  if (!window) return;
  const SongPtr song = CurrentSong();
  if (!song) return;
  SongHeaderRef h(song);
  const bool playing = h.Playing() != 0;
  const bool caught = (EditorWindowRef(window).ViewByte(4) & kPositionCatchBit) != 0;
  // Following is off during the drag, so that the position changes don't scroll the page away from
  // under the mouse. It comes back at the end only if it was on before.
  SaveCatch(window);
  CatchOff(window);
  const uint8_t playingByte = h.Playing();
  (void)solo;  // the score's callers pass -1: nothing is soloed
  // Scrubbing is left out only when the song plays and the caller asks to follow; playback then
  // simply continues from the new places.
  const bool scrub = !(playing && follow);
  int32_t position = PagePositionUnderPoint(window, Input().mouseX, Input().mouseY);
  if (scrub) BeginScrubPlayback(position, kScrubAtRate);
  // Done before the loop, so that a click released at once moves the song too.
  LocateSongPosition(position, kPositionSnapDefault);
  // DrawPagePositionLine skips the window named here, so clearing it lets the line be drawn during
  // the drag.
  WindowBeingPositioned() = 0;
  while (MouseButtons() & 1) {
    // Scrolling comes before the point is read: a mouse held still at the edge then reaches new
    // positions as the page moves under it.
    AutoScrollStep();
    // The position is snapped before it is compared, so moves within one snap step cause no
    // locate.
    const int32_t under = SnapPosition(PagePositionUnderPoint(window, Input().mouseX, Input().mouseY), kPositionSnapDefault);
    if (under != position) {
      position = under;
      // A stopped song is located with snapping, a followed one at once without it, and one that
      // plays unfollowed by a deferred locate.
      if (!playing) LocateSongPosition(position, kPositionSnapDefault);
      else if (follow) LocateSongPosition(position, 0);
      else LocateDeferred(position);
      PostNoticeToWindow(CN_POSITION, window, position);
    }
    ShowDragPosition(kDragPositionLabel, h.Position());
    uperiodic();
  }
  if (scrub) EndScrubPlayback();
  // Put back after the scrub has ended, so that the song header shows the same playing state as
  // before the drag.
  h.SetPlaying(playingByte);
  if (caught) RestoreCatch(window);
}

int GoToPageOK(EditorWindowPtr window) {
  if (!window || EditorWindowRef(window).Type() != WT_SCORE) return 0;
  if (!(EditorWindowRef(window).ViewFlags() & kScoreViewPageView)) return 0;
  const int n = GoToPageNumber();
  if (n <= 0) return 0;
  // The window becomes the current score window, its layout pointers on
  // its own blocks.
  if (PrepareScoreWindow(window, false) < 0) return 0;
  EnsurePageLayout(window, kGoToPageAnyHeight, kGoToPageEveryPosition, n);
  const int32_t start = PageStartPosition(window, n);
  // A running song keeps its position: following is switched off and the window alone scrolls to
  // the page. A stopped song is located at the page's start, and the notice tells the window. Both
  // ways answer 1.
  if (PageSongRunning()) {
    CatchOff(window);
    ScrollToShowPosition(window, start, 0);
  } else {
    LocateSongPosition(start, 0);
    PostNoticeToWindow(CN_POSITION, window, start);
  }
  return 1;
}

}  // namespace orvandel
