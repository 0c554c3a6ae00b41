#include "score/edit/signature_clicks.h"

#include <cstdlib>

#include "editors/common/scrub_tool.h"
#include "editors/common/toolbox.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/mem/address_space.h"
#include "platform/alerts.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "score/draw/drawing_pass.h"
#include "score/edit/score_drag.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_selection.h"
#include "score/edit/signature_dialogs.h"
#include "score/edit/staff_clicks.h"
#include "score/edit/text_object_edit.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"
#include "score/partbox/partbox_insert.h"
#include "score/window/page_position_line.h"
#include "score/window/score_window_core.h"
#include "song/change_notices.h"
#include "song/event_cell.h"
#include "song/event_edit.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/signature_state.h"
#include "song/song_layout.h"

namespace orvandel {

namespace {

constexpr uint8_t kSignatureZoomToolLast = 32;
// The stave drag that starts from the clicked item (a staff's own clef).
constexpr int kSignatureStaveDragFromItem = 1;

void SignatureRubberBand(EditorWindowPtr window) { RubberBandSelect(window); }
// The text tool places a new text from the pointer.
void SignatureStartText() { InsertText(); }
void SignatureInsertPaletteObject() { InsertFromPartbox(); }
// The score passes no solo request to the page view's drag.
void SignatureDragPageLine(EditorWindowPtr window, bool follow) { DragPagePositionLine(window, follow, -1); }
// The linear view drags the line as the other editors with a time axis do.
void SignatureDragLinearLine(bool follow) { ScrubTool(follow, 0, false); }
int SignatureDragObject(Ptr32 event) { return DragScoreObject(event); }

SignatureClickServices SignatureClickDefaults() {
  SignatureClickServices s;
  s.rubberBand = SignatureRubberBand;
  s.startText = SignatureStartText;
  s.insertPaletteObject = SignatureInsertPaletteObject;
  s.dragPagePositionLine = SignatureDragPageLine;
  s.dragLinearPositionLine = SignatureDragLinearLine;
  s.goUpToFolder = GoUpToFolder;
  s.dragStave = DragStaveSpacing;
  s.dragObject = SignatureDragObject;
  s.clickHeld = IsClickHeld;
  s.songRunning = PageSongRunning;
  return s;
}
SignatureClickServices g_signatureServices = SignatureClickDefaults();

// The press the routines answer: the tool of the pressed button, its
// modifiers and click count.
struct SignatureClickPress {
  uint8_t tool = kToolPointer;
  uint16_t modifiers = 0;
  bool doubleClick = false;
  bool Modifier() const { return (modifiers & (kModShift | kModCtrl | kModAlt)) != 0; }
};
SignatureClickPress CurrentSignaturePress() {
  SignatureClickPress p;
  p.tool = CurrentTool();
  p.modifiers = Input().modifiers;
  p.doubleClick = Input().clickCount >= 2;
  return p;
}

// The region's staff line becomes current: the one the hit walk found the
// region on when the window's staff list is still the one walked; else,
// called from inside a walk, the line being walked (a walk without a staff
// list has its staff selected already).
void SelectSignatureRegionStaff(SpecItem* item, DataPtr data) {
  const ScoreRegionHit& hit = LastScoreRegionHit();
  const EditorWindowPtr window = CurrentScoreWindow();
  if (item && hit.descriptor == item && hit.data == data && hit.staffLines && IsEditorWindow(window)) {
    const ScoreWindowRef w(window);
    if (w.StaffList() && HandleData(w.StaffList()) == hit.staffLines && hit.line >= 0 && hit.line < w.StaffCount()) {
      SelectStaff(hit.line);
      return;
    }
  }
  const ScoreDrawContext& c = ScoreDraw();
  if (c.staffLines && c.currentLine >= 0 && c.currentLine < c.staffLineCount) SelectStaff(c.currentLine);
}

Ptr32 SignatureEventOfData(DataPtr data) {
  if (!data) return 0;
  const Ptr32 event = host::ToAddr32(data);
  const CellSpan span = ListSpan(event);
  return span.Holds(event) ? event : 0;
}

// A clef change is an event of the current staff's own sequence.
Ptr32 ClefEventOfData(DataPtr data) {
  if (!data || CurrentStaff().sequence < 0) return 0;
  const Ptr32 event = host::ToAddr32(data);
  const Ptr32 list = SeqEvents(CurrentStaff().sequence);
  return list && ListSpan(list).Holds(event) ? event : 0;
}

bool SignatureSelectingTool(int tool) { return tool == kToolPointer || tool == kToolSignatureSelect; }

// The hide flag of a time signature: bit 0 of its display flags (+16, the
// data of the third cell).
void ToggleTimeSignatureHidden(Ptr32 event) {
  const CellSpan span = ListSpan(event);
  if (CountEventCellsIn(span, event) < 3) return;
  EventCellRef third = EventCellRef(event).Next(2);
  third.SetData(static_cast<uint16_t>(third.Data() ^ 0x0001));
  PostCurSeqNotice(CN_SIGNATURE);
}

}  // namespace

SignatureClickServices& SignatureClicks() { return g_signatureServices; }
void ResetSignatureClicksForTesting() { g_signatureServices = SignatureClickDefaults(); }

int32_t CurrentSignatureItem() { return SignatureSourceOf(CurrentStaff().sequence).item; }

int DeleteSignatureEvent(int32_t item, Ptr32 event, bool notify) {
  const CellSpan span = ListSpan(event);
  if (!event || !span.Holds(event)) return 0;
  const bool early = PositionOfWord(CellWord(event)) <= kPositionBar1;
  if (early && IsTimeSignatureEvent(event)) {
    Alert(1, "[1][Can't delete first|time signature][Cancel]");
    return 0;
  }
  if (early && IsKeySignatureEvent(event)) {
    // The selection bit stays as it was.
    EventCellRef(event).SetData(static_cast<uint16_t>((CellData(event) & 0x8000) | (kKeyCMajor << 8)));
  } else {
    MarkEventDeleted(event);
    CompactSeq(kSignatureList, item, false);
  }
  NormalizeSignatureSequence(item);
  if (notify) PostCurSeqNotice(CN_SIGNATURE);
  return 1;
}

int SignatureClickFallback(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 0;
  const SignatureClickPress press = CurrentSignaturePress();
  const uint8_t tool = press.tool;
  if (tool == kToolEraser || (tool >= kToolMagnifier && tool <= kSignatureZoomToolLast)) {
    g_signatureServices.rubberBand(window);
    return 1;
  }
  if (tool == kToolText && !(press.modifiers & kModAlt)) {
    g_signatureServices.startText();
    return 1;
  }
  if (tool == kToolSolo && !(press.modifiers & kModShift)) DeselectAllInScore(window, true);
  if (tool == kToolPencil) {
    g_signatureServices.insertPaletteObject();
    return 1;
  }
  // The line is hit at the mouse (the routines are called without their
  // region's box).
  EditorWindowRef w(window);
  const int x = Input().mouseX, y = Input().mouseY;
  if (w.PositionLineShown() && std::abs(x - w.PositionLineX()) <= kPositionLineReach) {
    if (!(w.ViewFlags() & kScoreViewPageView)) {
      g_signatureServices.dragLinearPositionLine(g_signatureServices.songRunning());
      return 1;
    }
    if (y >= w.PositionLineY() && y < w.PositionLineY() + w.PositionLineHeight()) {
      g_signatureServices.dragPagePositionLine(window, g_signatureServices.songRunning());
      return 1;
    }
  }
  if (press.doubleClick) g_signatureServices.goUpToFolder(window);
  else g_signatureServices.rubberBand(window);
  return 1;
}

int ClickTimeSignature(SpecItem* item, int, int, DataPtr data) {
  SelectSignatureRegionStaff(item, data);
  const SignatureClickPress in = CurrentSignaturePress();
  const Ptr32 event = SignatureEventOfData(data);
  if (SignatureSelectingTool(in.tool)) {
    if (!event) return 0;
    SelectScoreObject(kStaffSignatures, event, true);
    if (in.doubleClick) OpenTimeSignatureDialog(CurrentSignatureItem(), event, false);
    return 1;
  }
  if (in.tool == kToolEraser) {
    if (!event) return 0;
    if (in.Modifier()) {
      ToggleTimeSignatureHidden(event);
    } else {
      SelectScoreObject(kStaffSignatures, event, true);
      ScoreClear();
    }
    return 1;
  }
  return SignatureClickFallback(CurrentScoreWindow());
}

int ClickKeySignature(SpecItem* item, int, int, DataPtr data) {
  SelectSignatureRegionStaff(item, data);
  const SignatureClickPress in = CurrentSignaturePress();
  const Ptr32 event = SignatureEventOfData(data);
  if (SignatureSelectingTool(in.tool)) {
    if (!event) return 0;
    SelectScoreObject(kStaffSignatures, event, true);
    if (in.doubleClick) OpenKeySignatureDialog(CurrentSignatureItem(), event, false);
    return 1;
  }
  if (in.tool == kToolEraser) {
    if (!event) return 0;
    SelectScoreObject(kStaffSignatures, event, true);
    ScoreClear();
    return 1;
  }
  return SignatureClickFallback(CurrentScoreWindow());
}

int ClickClef(SpecItem* item, int, int, DataPtr data) {
  SelectSignatureRegionStaff(item, data);
  const SignatureClickPress in = CurrentSignaturePress();
  const Ptr32 event = ClefEventOfData(data);
  const int staff = CurrentStaff().index;
  if (SignatureSelectingTool(in.tool)) {
    if (event) SelectScoreObject(staff, event, true);
    if (g_signatureServices.clickHeld()) {
      // The staff's own clef moves its stave; a change moves with the
      // selection.
      if (event) g_signatureServices.dragObject(event);
      else g_signatureServices.dragStave(kSignatureStaveDragFromItem);
    }
    return 1;
  }
  if (in.tool == kToolEraser) {
    if (!event) return 0;
    SelectScoreObject(staff, event, true);
    ScoreClear();
    return 1;
  }
  return SignatureClickFallback(CurrentScoreWindow());
}

int ClickBarLine(SpecItem* item, int, int, DataPtr data) {
  SelectSignatureRegionStaff(item, data);
  const SignatureClickPress in = CurrentSignaturePress();
  const Ptr32 event = SignatureEventOfData(data);
  if (in.tool == kToolEraser && event) {
    DeleteSignatureEvent(CurrentSignatureItem(), event, true);
    return 1;
  }
  return SignatureClickFallback(CurrentScoreWindow());
}

}  // namespace orvandel
