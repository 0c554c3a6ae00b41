#include "score/draw/text_object_drawing.h"

#include <algorithm>
#include <cstdint>

#include "editors/common/time_axis.h"
#include "forms/editor_frame.h"
#include "platform/drawing_primitives.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/notation_object_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/layout/current_staff.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/layout/score_window_data.h"
#include "score/model/global_format.h"
#include "score/model/score_hooks.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "song/event_cells.h"
#include "song/event_text.h"

namespace orvandel {

namespace {

// Zones of a global text (byte 15 bits 4-6).
constexpr int kZoneTop = 1, kZoneHeader = 2, kZoneSide = 3, kZoneFooter = 4, kZoneBottom = 5;
// Page alignments (byte 15 bits 0-2) in page view.
constexpr int kAlignMarginLeft = 3, kAlignMarginCentre = 4, kAlignMarginRight = 5, kAlignPageLeft = 6,
              kAlignPageRight = 7;
// The pages a global text shows on (byte 20 bits 0-2).
constexpr int kPagesFirst = 1, kPagesFromSecond = 2, kPagesOdd = 3, kPagesEven = 4, kPagesAll = 5;
// A new-stave stave entry: texts show on the first staff of a stave only.
constexpr uint8_t kStaveNewStave = 0x04;

int DrawNoTextRegion(SpecItem*, int, int, DataPtr) { return 0; }

RoutineItem MakeTextRegion() {
  RoutineItem r;
  r.draw = DrawNoTextRegion;
  return r;
}
RoutineItem g_textRegion = MakeTextRegion();

// Sixteenths of a staff space as pixels at the staff's size.
int TextSixteenthsToPixels(int sixteenths) {
  const int64_t d = CurrentStaffMetrics().staffSpace;
  const int64_t v = (int64_t{sixteenths} * d * ScoreScale().ppi) >> 10;
  const int percent = ScoreScale().sizePercent > 0 ? ScoreScale().sizePercent : 100;
  return static_cast<int>(v / 16 * percent / 100);
}

int ClampPixels(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -0x3FFFFFFF, 0x3FFFFFFF)); }

}  // namespace

TextPoint PlaceTextObject(int zone, int alignment, int line, const TextPlacementInput& in) {
  const TextPageFrame& p = in.page;
  int64_t y = in.staffY;
  if (in.global && p.valid && zone != 0) {
    switch (zone) {
      case kZoneTop: y = p.top; break;
      case kZoneHeader: y = int64_t{p.top} + p.marginTop; break;
      case kZoneSide: y = int64_t{p.top} + p.firstPageTop + p.marginTop; break;
      case kZoneFooter: y = int64_t{p.bottom} - p.marginBottom; break;
      case kZoneBottom: y = p.bottom; break;
      default: break;  // 6 and 7 name no zone: the staff's y
    }
  }
  y -= in.vertical;
  y += int64_t{std::max(line, 0)} * in.lineHeight;
  int64_t x = in.objectX;
  if (in.pageView && p.valid && alignment >= kAlignMarginLeft) {
    const int64_t left = int64_t{p.left} + p.marginLeft;
    const int64_t right = int64_t{p.right} - p.marginRight;
    switch (alignment) {
      case kAlignMarginLeft: x = left; break;
      case kAlignMarginCentre: x = (left + right) / 2; break;
      case kAlignMarginRight: x = right; break;
      case kAlignPageLeft: x = p.left; break;
      case kAlignPageRight: x = p.right; break;
      default: break;
    }
  }
  x += in.horizontal;
  return TextPoint{ClampPixels(x), ClampPixels(y)};
}

TextPageFrame CurrentTextPageFrame() {
  TextPageFrame f;
  const PageRecordRef page = CurrentPage();
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!page.Valid() || !window) return f;
  const bool printing = ScoreScale().printing;
  // The page's sheet in the window: its top below the header and toolbar,
  // scrolled; its left at the time axis origin.  Printing draws the page
  // from its own origin.
  const EditorFrameRef frame(window);
  const int originY = printing ? 0 : frame.HeaderHeight() + std::max<int>(frame.ToolbarHeight(), 0) - frame.ScrollY();
  const int originX = printing ? 0 : static_cast<int>(TimeAxisOrigin(window));
  const GlobalFormatRef g = WorkingFormat();
  f.valid = true;
  f.left = originX;
  f.right = originX + ScoreLayoutPixels(page.Width());
  f.top = printing ? 0 : originY + ScoreLayoutPixels(page.Top());
  f.bottom = printing ? ScoreLayoutPixels(page.Bottom() - page.Top()) : originY + ScoreLayoutPixels(page.Bottom());
  f.marginLeft = ScoreLayoutPixels(g.Margin(0));
  f.marginRight = ScoreLayoutPixels(g.Margin(1));
  f.marginTop = ScoreLayoutPixels(g.Margin(2));
  f.marginBottom = ScoreLayoutPixels(g.Margin(3));
  f.firstPageTop = ScoreLayoutPixels(g.FirstPageTop());
  return f;
}

namespace {

// The view of a text event at a position, the drag offsets added.
bool ViewTextEvent(Ptr32 event, int32_t position, int dx, int dy, TextObjectView* view) {
  const CurrentStaffState& st = CurrentStaff();
  if (!event || !view) return false;
  const CellSpan& span = st.span;
  if (!TextEventHeaderRef::IsTextObject(span, event)) return false;
  if (event == ScoreHooksTable().textBeingEdited()) return false;
  const TextEventHeaderRef text(event);
  const bool global = st.sequence == kSelectGlobalTexts;
  // A text shows on the staff of its voice, on the first staff of its stave;
  // a lyric on every staff of its sequence.
  if (!global && text.Kind() == kTextKindText) {
    if (static_cast<int>(CellStatus(event) & 0x0F) != st.staffIndex) return false;
    if (!(st.staveFlags & kStaveNewStave)) return false;
  }
  if (UnpackEventText(span, event, view->text, &view->font) < 0) return false;
  view->event = event;
  TextPlacementInput in;
  in.staffY = ScoreDraw().top;
  in.objectX = static_cast<int>(ScoreObjectX(position));
  in.global = global;
  in.pageView = ScoreDraw().pageView;
  if (in.pageView) in.page = CurrentTextPageFrame();
  in.lineHeight = view->font.size;
  in.horizontal = TextSixteenthsToPixels(text.HorizontalOffset() + dx);
  in.vertical = TextSixteenthsToPixels(text.VerticalOffset() + dy);
  view->at = PlaceTextObject(text.Zone(), text.Alignment(), text.LineNumber(), in);
  MeasureTextAt(view->at.x, view->at.y, view->text, view->font, &view->box);
  return true;
}

}  // namespace

bool ViewTextObject(DisplayObjectRef object, int dx, int dy, int32_t dtime, TextObjectView* view) {
  return ViewTextEvent(ScoreEventAt(object.EventOffset()), object.Position() + dtime, dx, dy, view);
}

namespace {

void DrawTextView(const TextObjectView& v) {
  const TextBounds& b = v.box;
  if (MissesWalkClip(b.left, b.top, b.right - b.left, b.bottom - b.top)) return;
  DrawTextWithFont(v.at.x, v.at.y, v.text, v.font);
}

bool TextHovered(int32_t offset) { return ScoreDraw().hoveredEvent >= 0 && ScoreDraw().hoveredEvent == offset; }

}  // namespace

namespace {

// One text event in the current pass, at its position; `offset` is its
// event offset in the staff's list (the hover and region data).
void DrawTextEventInPass(Ptr32 event, int32_t position, int32_t offset) {
  const int pass = DrawingPass();
  const ScoreDrawContext& c = ScoreDraw();
  TextObjectView v;
  if (pass == kPassMoveFeedback) {
    // The outline moves: erased at the old offsets, drawn at the new (each
    // within the part of the line being drawn).  A global text belongs to
    // its page, not to a line: the page walk gives it once per page.
    const bool global = CurrentStaff().sequence == kSelectGlobalTexts;
    for (const DragOffsets& d : {c.oldOffsets, c.newOffsets}) {
      const int32_t at = position + d.time;
      if (!global && (at < c.lineStart || at >= std::max(c.lineEnd, c.lineStart + 1))) continue;
      if (ViewTextEvent(event, at, d.x, d.y, &v)) DrawTextView(v);
    }
    return;
  }
  if (!ViewTextEvent(event, position, 0, 0, &v)) return;
  const TextBounds& b = v.box;
  const int w = b.right - b.left, h = b.bottom - b.top;
  switch (pass) {
    case kPassDraw:
    case kPassShowFeedback: DrawTextView(v); return;
    case kPassHover:
      if (TextHovered(offset)) XorFrameBox(b.left - 1, b.top - 1, w + 2, h + 2);
      return;
    case kPassRegions:
    case kPassBand: ScoreRegion(&g_textRegion.item, b.left, b.top, w, h, host::HostPtr(event)); return;
    default: ScoreHooksTable().setHoverFrame(b.left, b.top, w, h); return;
  }
}

}  // namespace

void DrawTextObject(DisplayObjectRef object) {
  DrawTextEventInPass(ScoreEventAt(object.EventOffset()), object.Position(), object.EventOffset());
}

bool GlobalTextOnPage(int pages, int page) {
  if (page < 1) return false;
  switch (pages & 0x07) {
    case kPagesFirst: return page == 1;
    case kPagesFromSecond: return page >= 2;
    case kPagesOdd: return page % 2 == 1;
    case kPagesEven: return page % 2 == 0;
    case kPagesAll: return true;
    default: return false;  // 0, 6 and 7 name no page
  }
}

int DrawGlobalTextsOnPage(int page) {
  const int pass = DrawingPass();
  // The hovered object is an event of a staff's list: global texts get no
  // hover frame of their own.
  if (pass == kPassHover || pass == kPassStaves) return 0;
  if (SelectStaff(kSelectGlobalTexts) != 1) return 0;
  const CurrentStaffState& st = CurrentStaff();
  ScoreDrawContext& c = ScoreDraw();
  c.firstEvent = st.firstEvent;
  // No staff list in this walk: a click on a region found now keeps the
  // global text staff current.
  c.staffLines = 0;
  c.currentLine = -1;
  const CellSpan span = st.span;
  int drawn = 0;
  for (Ptr32 e = SkipContinuations(span, st.firstEvent); !IsListEnd(span, e); e = NextEvent(span, e)) {
    if (!TextEventHeaderRef::IsTextObject(span, e)) continue;
    if (!GlobalTextOnPage(TextEventHeaderRef(e).Pages(), page)) continue;
    if ((pass == kPassMoveFeedback || pass == kPassShowFeedback) && !IsCellSelected(e)) continue;
    DrawTextEventInPass(e, PositionOfWord(CellWord(e)), static_cast<int32_t>(e - st.firstEvent));
    ++drawn;
  }
  return drawn;
}

RoutineItem& TextObjectRegion() { return g_textRegion; }

}  // namespace orvandel
