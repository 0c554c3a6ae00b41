/*
 * Turns a clip or a dragged band into a range of song positions and walks the staff lines that
 * meet it, with the current pass number deciding which steps run. ScoreDrawPass readies the
 * layout, then fills the shared ScoreDraw() context for one staff line at a time and hands its
 * display objects to drawing routines that work from that context. The context is saved before the
 * lines and put back after them, because the selection feedback calls back into ScoreDrawPass. The
 * frame drawing reaches the same walk through DrawScoreContent, and g_drawPassRecord keeps what
 * the latest walk did.
 */
#include "score/window/page_position_line.h"
#include "score/window/score_draw_pass.h"

#include "score/partbox/score_left_panel.h"

#include <algorithm>

#include "editors/common/position_line.h"
#include "editors/common/time_axis.h"
#include "forms/editor_frame.h"
#include "forms/frame_parts.h"
#include "forms/walk_context.h"
#include "platform/boxed_text.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/handle_memory.h"
#include "platform/offscreen_buffer.h"
#include "platform/port_colours.h"
#include "platform/window_types.h"
#include "score/draw/bar_line_drawing.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/selection_feedback.h"
#include "score/draw/signature_drawing.h"
#include "score/edit/score_selection.h"
#include "score/edit/staff_clicks.h"
#include "score/layout/current_staff.h"
#include "score/layout/linear_columns.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/model/clef_table.h"
#include "score/model/score_window_record.h"
#include "score/window/page_view_drawing.h"
#include "score/window/score_colors.h"
#include "score/window/score_view_commands.h"
#include "score/window/score_window_core.h"
#include "song/signature_state.h"

namespace orvandel {

namespace {

ScoreDrawPassRecord g_drawPassRecord;
FormWalkSink g_drawPassFormSink;
// Tested against a stave's staveFlags: its staff lines are then drawn even if the view does not
// ask for all staff lines.
constexpr uint8_t kPassOwnStave = 0x04;
// Tested against the staff's barLineMode: its bar lines run on to the staff line below.
constexpr uint8_t kPassBarJoinsBelow = 0x02;

// Fills the draw slot of the two line regions, whose lines DrawScoreBackgrounds paints itself.
int NoWindowRegionDrawing(SpecItem*, int, int, DataPtr) { return 0; }

ScoreWindowRegions MakeWindowRegions() {
  ScoreWindowRegions r;
  r.content.click = ClickScoreContent;
  r.bottomLine.click = ClickScoreBottomLine;
  // The region's data is the window's host pointer, as ScoreDrawPass hands it to Region, so it is
  // turned back into a 32-bit window address here.
  r.headroomLine.click = [](SpecItem*, int, int, DataPtr data) {
    DragDisplayHeadroom(host::ToAddr32(data));
    return 1;
  };
  for (RoutineItem* i : {&r.bottomLine, &r.headroomLine}) i->draw = NoWindowRegionDrawing;
  r.content.draw = DrawScoreBackground;
  return r;
}

// The start of the bar at or before a window position, and the start of the
// next bar after a position.
int32_t ScoreBarStartAt(EditorWindowPtr window, int32_t position) {
  SignatureState st;
  GetSignatureState(position, EditorWindowRef(window).Sequence(), st);
  // Without a positive bar length there is nothing to divide by, and the position itself is
  // returned.
  if (st.barLength <= 0) return position;
  const int64_t into = int64_t{position} - st.start;
  // Rounds down before the signature's start as well. With a bar length of 100, a distance of -1
  // gives -((1 + 99) / 100) = -1 bar and -101 gives -2, where plain division would give 0 and -1
  // and land after the position.
  const int64_t bars = into >= 0 ? into / st.barLength : -((-into + st.barLength - 1) / st.barLength);
  return static_cast<int32_t>(std::clamp<int64_t>(st.start + bars * st.barLength, INT32_MIN, INT32_MAX));
}
int32_t ScoreNextBarStart(EditorWindowPtr window, int32_t position) {
  SignatureState st;
  GetSignatureState(position, EditorWindowRef(window).Sequence(), st);
  const int32_t start = ScoreBarStartAt(window, position);
  // The test comes before the addition so that the sum cannot overflow. A position already on a
  // bar start moves a whole bar on: with bars of 100, both 200 and 250 give 300.
  if (st.barLength <= 0 || start > INT32_MAX - st.barLength) return position;
  return start + st.barLength;
}

// The window y of the document's top. A header of 20, a toolbar of 30 and a scroll of 15 put it at
// 35; a negative toolbar height counts as 0.
int ScoreOriginY(EditorWindowPtr window) {
  EditorFrameRef f(window);
  return f.HeaderHeight() + std::max<int>(f.ToolbarHeight(), 0) - f.ScrollY();
}

// While this is false the walk paints no paper and no empty-window text, and opens no offscreen
// buffer.
bool ScoreColourOutput() { return !Port().colorOutputSuppressed && !ScoreScale().printing; }

// The erases take no colour of their own, so each colour has to be set before the boxes it fills.
// The text colour is reset before the two boundary lines are drawn over them.
void DrawScoreBackgrounds(EditorWindowPtr window, int headroomY, int bottomY) {
  const WalkContext& walk = Walk();
  const int x = walk.clipLeft, w = walk.clipRight - walk.clipLeft;
  const int top = walk.clipTop, bottom = walk.clipBottom;
  const int headroom = ScoreWindowRef(window).Headroom();
  if (w <= 0 || bottom <= top) return;
  if (ScoreWhiteBackground(window)) {
    SetBackgroundColor(window);
    EraseBox(x, top, w, bottom - top);
    ResetTextColor();
    DrawHLine(x, bottomY, w);
    DrawHLine(x, headroomY, w);
    return;
  }
  SetPaperColor(window, EditorWindowRef(window).Sequence());
  // The paper fills the overlap of clip and document. With a clip from 0 to 400, headroomY 50 and
  // bottomY 300 it covers 50 to 300; the background then takes the rows from 301 down and, if
  // there is a headroom, those above 50. Row 300 is left for the bottom line. A clip wholly
  // outside the document gives an empty overlap and no paper.
  const int paperTop = std::max(top, headroomY), paperBottom = std::min(bottom, bottomY);
  if (paperBottom > paperTop) EraseBox(x, paperTop, w, paperBottom - paperTop);
  SetBackgroundColor(window);
  if (bottom > bottomY + 1) EraseBox(x, bottomY + 1, w, bottom - bottomY - 1);
  if (headroom > 0 && headroomY > top) EraseBox(x, top, w, headroomY - top);
  ResetTextColor();
  DrawHLine(x, bottomY, w);
  // With a headroom, the edge between the two erased colours already marks this place, so the
  // patterned line is drawn just for a headroom of 0.
  if (headroom == 0) DrawHLinePattern(x, headroomY, w);
  // Stays false on a white background, which returns earlier.
  g_drawPassRecord.paperDrawn = true;
}

// Sets the drawing context for staff line i of the list (selected already).
void SetScoreLineContext(EditorWindowPtr window, Ptr32 lines, int count, int i, int32_t start, int32_t end,
                    ScoreWalkSink* sink) {
  ScoreDrawContext& c = ScoreDraw();
  const CurrentStaffState& st = CurrentStaff();
  StaffLineRef line = StaffLineRef::At(lines, i);
  c.top = st.topY;
  // At least one pixel, since the staff height and the joined bar line below are multiples of it
  // and would shrink to nothing at a very small scale.
  c.space = std::max(CurrentStaffMetrics().pixelSpace, 1);
  c.lines = std::clamp(st.lineCount, 0, 8);
  c.height = std::max(c.lines - 1, 0) * c.space;
  c.lineStart = static_cast<int32_t>(line.Start());
  c.lineEnd = static_cast<int32_t>(line.End());
  c.visibleStart = start;
  c.visibleEnd = end;
  c.firstEvent = st.firstEvent;
  c.restOffset = st.restOffsetPixels;
  c.firstLinkEmpty = true;
  c.pageView = false;
  // Both mappings work on CurrentScoreWindow() and not on the window passed here, so the two must
  // be the same during the walk.
  c.toX = ScoreWindowX;
  c.toObjectX = ScoreWindowObjectX;
  c.sink = sink;
  c.staffLines = lines;
  c.staffLineCount = count;
  c.currentLine = i;
  c.styleCopy = st.styleCopy;
  c.staveIndex = st.staveIndex;
  c.viewOptions = EditorWindowRef(window).ViewFlags();
  c.boxHeight = line.SpaceAbove() + line.SpaceBelow();
  // The signature walk: the line's clef, and the system below when its bar
  // lines join this staff.
  ResetSignatureWalk();
  SignatureWalkState& sw = ScoreSignatureWalk();
  // A clef number outside the table is replaced by row 2.
  sw.clefRow = line.Clef() < kClefCount ? line.Clef() : 2;
  if ((st.barLineMode & kPassBarJoinsBelow) && i + 1 < count) {
    StaffLineRef next = StaffLineRef::At(lines, i + 1);
    sw.below = i + 1;
    // The distance between the two line records, scaled to pixels, places the next staff. The
    // joined bar line runs from this staff's extent top to the next staff's bottom line: with
    // c.top 100, extentTop 0, nextTop 180, five lines and a space of 6 it is 180 + 24 - 100 = 104
    // pixels high. The next staff is measured with this staff's space.
    const int nextTop = c.top + ScoreLayoutPixels(next.Y() - line.Y());
    const int nextLines = ClefTableRow(next.Clef()).lines;
    sw.systemBarTop = c.top + st.extentTop;
    sw.systemBarHeight = nextTop + std::max(nextLines - 1, 0) * c.space - sw.systemBarTop;
  }
  // Set whether or not the bar lines join, unlike the line below.
  if (i > 0) sw.above = i - 1;
}

// Signatures pass at any position. Another object that began before the range passes if it is
// marked as extending and its end reaches the start: with start 480, one from 400 to 500 is taken,
// one from 400 to 470 is not.
bool ScoreObjectInRange(DisplayObjectRef o, int32_t start) {
  if (o.Flags() & kObjectSignature) return true;
  if (o.Position() >= start) return true;
  return (o.Flags() & kObjectExtends) && o.EndPosition() >= start;
}

}  // namespace

// One set for the whole run of the program, built on the first call. The walk hands out pointers
// to its items, so they must outlive the walk.
ScoreWindowRegions& ScoreWindowHitRegions() {
  static ScoreWindowRegions r = MakeWindowRegions();
  return r;
}

void DrawScorePagesEntry(EditorWindowPtr window) { DrawScorePages(window, -1); }
int ClickScoreContent(SpecItem* item, int x, int y, DataPtr data) { return ClickScoreBackground(item, x, y, data); }
int ClickScoreBottomLine(SpecItem* item, int x, int y, DataPtr data) { return ClickBottomLine(item, x, y, data); }

const ScoreDrawPassRecord& LastScoreDrawPass() { return g_drawPassRecord; }

int32_t ScoreWindowX(int32_t position) { return PositionToXLeft(CurrentScoreWindow(), position); }
int32_t ScoreWindowObjectX(int32_t position) { return PositionToX(CurrentScoreWindow(), position); }

// Leaves early, with little more than the pass number recorded, if the window is no score, is
// waiting for a refresh or cannot be prepared. An empty staff list and the page view each have
// their own branch; what follows them serves the linear view.
void ScoreDrawPass(EditorWindowPtr window) {
  g_drawPassRecord = ScoreDrawPassRecord{};
  const int pass = DrawingPass();
  g_drawPassRecord.pass = pass;
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  ScoreWindowRef w(window);
  EditorFrameRef f(window);
  if (w.RefreshFlags() & (kRefreshStaffList | kRefreshLayout)) return;
  if (PrepareScoreWindow(window, false) < 0) return;
  const ScoreDrawingScope drawingNow;
  // A sink set by ScoreDrawPassIn wins over the form walk's. It is read before the context is
  // filled, as SetScoreLineContext writes it back for each staff line.
  ScoreWalkSink* sink = ScoreDraw().sink ? ScoreDraw().sink : &g_drawPassFormSink;
  const Ptr32 lines = w.StaffList() ? HandleData(w.StaffList()) : 0;
  const int count = lines ? std::max<int>(w.StaffCount(), 0) : 0;
  const bool drawing = pass == kPassDraw;
  if (count == 0) {
    if (drawing && ScoreColourOutput()) {
      const WalkContext& walk = Walk();
      SetBackgroundColor(window);
      EraseBox(walk.clipLeft, walk.clipTop, walk.clipRight - walk.clipLeft, walk.clipBottom - walk.clipTop);
      ResetBackColor();
      SetFontSize(2);
      DrawTextAt(f.LeftHeaderWidth() + f.TrackListWidth() - f.ScrollX() + 16, ScoreOriginY(window) + 16, kNothingToDisplay);
    }
    g_drawPassRecord.nothingToDisplay = true;
    return;
  }
  // The page view has its own walk, so the window regions, the paper and the offscreen buffer
  // below are not used for it.
  if (f.ViewFlags() & kScoreViewPageView) {
    DrawScorePagesEntry(window);
    return;
  }
  // 2. The headroom line and the document's bottom.
  const int headroomY = ScoreLayoutPixels(int32_t{w.Headroom()} * 4) + ScoreOriginY(window);
  const int bottomY = ScoreLayoutPixels(w.TotalHeight()) + ScoreOriginY(window);
  g_drawPassRecord.headroomY = headroomY;
  g_drawPassRecord.bottomY = bottomY;
  // 3. The visible range, in whole bars.
  const WalkContext& walk = Walk();
  ScoreDrawContext& c = ScoreDraw();
  int32_t start, end;
  // A band is measured by its own edges, without the margin that the other passes add on both
  // sides of the clip.
  if (pass == kPassBand) {
    start = XToPosition(window, c.band.left);
    end = XToPosition(window, c.band.right);
  } else {
    start = XToPosition(window, walk.clipLeft) - kDrawRangeMargin;
    end = XToPosition(window, walk.clipRight) + kDrawRangeMargin;
  }
  if (pass == kPassMoveFeedback) {
    start = std::min(start, start + std::min(c.oldOffsets.time, c.newOffsets.time));
    end = std::max(end, end + std::max(c.oldOffsets.time, c.newOffsets.time));
  }
  start = ScoreBarStartAt(window, start);
  end = ScoreNextBarStart(window, end);
  g_drawPassRecord.rangeStart = start;
  g_drawPassRecord.rangeEnd = end;
  // 4. The window's regions, or its paper.
  const ScoreDrawContext saved = c;
  // The copy taken just above is put back at the end, so a walk started inside another one leaves
  // the outer walk's context as it was.
  c.sink = sink;
  if (pass == kPassRegions) {
    ScoreWindowRegions& r = ScoreWindowHitRegions();
    const DataPtr data = host::HostPtr(window);
    sink->Region(&r.content.item, walk.clipLeft, walk.clipTop, walk.clipRight - walk.clipLeft,
                 walk.clipBottom - walk.clipTop, data);
    // The strips are thicker than the lines, to be easier to hit: a bottomY of 300 covers rows 298
    // to 302, and a headroomY of 50 covers rows 49 to 51.
    sink->Region(&r.bottomLine.item, walk.clipLeft, bottomY - 2, walk.clipRight - walk.clipLeft, 5, data);
    sink->Region(&r.headroomLine.item, walk.clipLeft, headroomY - 1, walk.clipRight - walk.clipLeft, 3, data);
  }
  // The result is kept because EndOffscreen may run just for a buffer that was really opened.
  const bool offscreen = drawing && ScoreColourOutput() && BeginOffscreen();
  if (drawing && ScoreColourOutput()) DrawScoreBackgrounds(window, headroomY, bottomY);
  // 5.-6. The staff lines.
  const ScoreWindowState* state = ScoreWindowStateOf(window);
  const uint16_t view = f.ViewFlags();
  for (int i = 0; i < count; ++i) {
    // The handle is followed again for each line, and once more after SelectStaffLocked, because a
    // handle's block can move while other routines run.
    StaffLineRef line = StaffLineRef::At(HandleData(w.StaffList()), i);
    // Ranges that merely touch do not count: a line from 1000 to 2000 is skipped for a start of
    // 2000 and for an end of 1000.
    if (static_cast<int32_t>(line.Start()) >= end || static_cast<int32_t>(line.End()) <= start) continue;
    if (pass == kPassHover && (!state || line.Sequence() != state->rememberedSequence)) continue;
    // A result of 1 obliges the walk to unlock the display list at the bottom of the loop; a
    // negative one skips the line.
    const int locked = SelectStaffLocked(i);
    if (locked < 0) continue;
    const Ptr32 list = HandleData(w.StaffList());
    SetScoreLineContext(window, list, count, i, start, end, sink);
    ++g_drawPassRecord.staffLinesWalked;
    const CurrentStaffState& st = CurrentStaff();
    // A folder shows an empty-named box in place of staff lines and objects.
    if (st.folder) {
      c.boxName = "";
      DrawSequenceBox(false);
    } else {
      const bool ownLines = (st.staveFlags & kPassOwnStave) || (view & kScoreViewAllStaffLines);
      // The passes not named here, such as hover and move feedback, go straight to the objects.
      if ((pass == kPassDraw || pass == kPassBand || pass == kPassStaves || pass == kPassRegions) && ownLines) {
        DrawStaffLines(line.Sequence() == EditorWindowRef(window).Sequence() ? 0 : 1);
        // Only the lines take the colour of another sequence's staff.
        ResetTextColor();
      }
      if (pass != kPassStaves && st.listBegin) {
        // Beams left open by the previous staff line must not run on into this one.
        ResetBeamState();
        const Ptr32 listEnd = st.listWrite;
        // A damaged list ends the walk.
        auto whole = [&](DisplayObjectRef o) {
          // A record must start before the write position, be at least 8 bytes long and end at
          // most 2 bytes past it. With listWrite 1000, a record at 980 passes with size 22 and
          // fails with size 24. A size of 0 also stops the walk before Next is called on it.
          return o.Address() < listEnd && o.Size() >= 8 && o.Address() + o.Size() <= listEnd + 2;
        };
        for (DisplayObjectRef o(st.listBegin); whole(o); o = o.Next()) {
          // Stopping here relies on the list being in order of position. The inner loop skips
          // symbols and the like until it has drawn one chord or rest; its break leaves that loop,
          // and the one after it ends the staff line.
          if (o.Position() >= end && !(o.Flags() & kObjectSignature)) {
            // The first chord or rest past the end still finishes what
            // leads into it: its ties, the open beams, the open tuplet.
            for (; whole(o); o = o.Next()) {
              if (o.Kind() != kObjectChord && o.Kind() != kObjectRest) continue;
              ++g_drawPassRecord.objectsDrawn;
              g_drawPassRecord.pastEndPosition = o.Position();
              DrawDisplayObject(o);
              break;
            }
            break;
          }
          if (!ScoreObjectInRange(o, start)) continue;
          ++g_drawPassRecord.objectsDrawn;
          if (o.Kind() == kObjectBarLine) DrawBarLine(o, o.Position(), 0);
          else DrawDisplayObject(o);
        }
        // No further object will close a tuplet that is still open once the list is done, so its
        // bracket is drawn here.
        if (ScoreTuplet().open) DrawTupletBracket();
      }
    }
    if (locked == 1 && st.list) HUnlock(st.list);
  }
  // 7.
  if (drawing) SetScoreSelectionFeedbackMode(window, 0);
  // A band being dragged over the window is inverted again over what the
  // redraw painted.
  if (drawing && RubberBandTrackedIn() == window) RedrawRubberBand();
  // Closed after the feedback and the rubber band, so that both are drawn while the buffer is
  // still open.
  if (offscreen) EndOffscreen();
  c = saved;
  ResetSignatureWalk();
}

// The scope object restores the pass and the last line restores the sink, so calls can be nested.
// A null sink makes ScoreDrawPass fall back to the form walk's.
void ScoreDrawPassIn(EditorWindowPtr window, int pass, ScoreWalkSink* sink) {
  ScopedDrawingPass scoped(pass);
  ScoreWalkSink* before = ScoreDraw().sink;
  ScoreDraw().sink = sink;
  ScoreDrawPass(window);
  ScoreDraw().sink = before;
}

void DrawStavesOnly(EditorWindowPtr window) { ScoreDrawPassIn(window, kPassStaves); }

void DrawScoreContent(EditorWindowPtr window, int, int, SpecItem*) {
  ScoreDrawPassIn(window, Walk().drawing ? kPassDraw : kPassRegions, nullptr);
}

void SetScoreSelectionFeedbackMode(EditorWindowPtr window, int mode) {
  ScoreWindowState* state = ScoreWindowStateOf(window);
  if (!state) return;
  const bool staves = ScoreWindowRef(window).StaffCount() > 0;
  // The window's address travels through the untyped user pointer and is narrowed again in the
  // callback, which walks in whatever pass is current when it is called.
  SetSelectionFeedbackMode(
      state->feedback, staves, mode,
      [](void* user) { ScoreDrawPass(static_cast<EditorWindowPtr>(reinterpret_cast<uintptr_t>(user))); },
      reinterpret_cast<void*>(static_cast<uintptr_t>(window)));
}

void SetScoreSelectionFeedback(EditorWindowPtr window, int mode, const DragOffsets& offsets) {
  ScoreWindowState* state = ScoreWindowStateOf(window);
  if (!state) return;
  const bool staves = ScoreWindowRef(window).StaffCount() > 0;
  SetSelectionFeedback(
      state->feedback, staves, mode, offsets,
      [](void* user) { ScoreDrawPass(static_cast<EditorWindowPtr>(reinterpret_cast<uintptr_t>(user))); },
      reinterpret_cast<void*>(static_cast<uintptr_t>(window)));
}

void DrawScoreWindowFrame(EditorWindowPtr window, int x, int y, SpecItem* item) {
  EnsureScoreLayoutExtent(window);
  const bool drawing = Walk().drawing != 0;
  // The page view's position line is an inversion: taken off before the
  // content is drawn again and put back over it afterwards, so that a
  // redraw never leaves it at its old place.
  const bool pageLine = drawing && (EditorWindowRef(window).ViewFlags() & kScoreViewPageView) &&
                        EditorWindowRef(window).PositionLineShown();
  if (pageLine) DrawPagePositionLine(window);
  if (drawing) ShowScoreHoverFrame(window, false);
  else SetScoreSelectionFeedbackMode(window, 2);
  // The parts start at the y returned here, while the scroll bars are placed from the frame's own
  // y.
  const int top = DrawTitleAndMenuBar(window, x, y, item);
  DrawWindowParts(
      window, x, top, item,
      [](EditorWindowPtr w, int, int, SpecItem* it, const FrameRoutines&) {
        DrawWindowContents([](EditorWindowPtr cw, int cx, int cy, SpecItem* ci) { DrawScoreContent(cw, cx, cy, ci); },
                           it);
        (void)w;
      },
      DrawScoreLeftPanel, FrameRoutines{});
  DrawScrollBars(window, x, y);
  if (pageLine) DrawPagePositionLine(window);
  if (drawing) ShowScoreHoverFrame(window, true);
}

}  // namespace orvandel
