#include "score/edit/signature_clicks.h"

#include "editors/common/toolbox.h"
#include "platform/alerts.h"
#include "platform/mouse_input.h"
#include "score/edit/signature_dialogs.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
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

const SignatureClickInput* g_fixedSignatureClick = nullptr;

Ptr32 SignatureEventOfData(DataPtr data) {
  if (!data) return 0;
  const Ptr32 event = host::ToAddr32(data);
  const CellSpan span = ListSpan(event);
  return span.Holds(event) ? event : 0;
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

SignatureClickInput CurrentSignatureClickInput() {
  if (g_fixedSignatureClick) return *g_fixedSignatureClick;
  SignatureClickInput in;
  const EditorWindowPtr window = CurrentScoreWindow();
  in.tool = window ? GetToolSlot(window) : kToolPointer;
  in.modifier = (Input().modifiers & (kModShift | kModCtrl | kModAlt)) != 0;
  in.doubleClick = Input().clickCount >= 2;
  return in;
}

void SetSignatureClickInputForTesting(const SignatureClickInput* input) { g_fixedSignatureClick = input; }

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

// ENTRY POINT: see the header.
int SignatureClickFallback(int, DataPtr) { return 0; }
void SelectScoreEvent(Ptr32 event) {
  if (event) SetCellSelected(event, true);
}
void ScoreClearSignature(Ptr32 event) {
  if (event && IsCellSelected(event)) DeleteSignatureEvent(CurrentSignatureItem(), event, true);
}

int ClickTimeSignature(SpecItem*, int, int, DataPtr data) {
  const SignatureClickInput in = CurrentSignatureClickInput();
  const Ptr32 event = SignatureEventOfData(data);
  if (SignatureSelectingTool(in.tool)) {
    if (!event) return 0;
    SelectScoreEvent(event);
    if (in.doubleClick) OpenTimeSignatureDialog(CurrentSignatureItem(), event, false);
    return 1;
  }
  if (in.tool == kToolEraser) {
    if (!event) return 0;
    if (in.modifier) {
      ToggleTimeSignatureHidden(event);
    } else {
      SelectScoreEvent(event);
      ScoreClearSignature(event);
    }
    return 1;
  }
  return SignatureClickFallback(in.tool, data);
}

int ClickKeySignature(SpecItem*, int, int, DataPtr data) {
  const SignatureClickInput in = CurrentSignatureClickInput();
  const Ptr32 event = SignatureEventOfData(data);
  if (SignatureSelectingTool(in.tool)) {
    if (!event) return 0;
    SelectScoreEvent(event);
    if (in.doubleClick) OpenKeySignatureDialog(CurrentSignatureItem(), event, false);
    return 1;
  }
  if (in.tool == kToolEraser) {
    if (!event) return 0;
    SelectScoreEvent(event);
    ScoreClearSignature(event);
    return 1;
  }
  return SignatureClickFallback(in.tool, data);
}

int ClickClef(SpecItem*, int, int, DataPtr data) {
  const SignatureClickInput in = CurrentSignatureClickInput();
  // A clef change is an event of the staff's own sequence.
  const Ptr32 event = data ? host::ToAddr32(data) : 0;
  if (SignatureSelectingTool(in.tool)) {
    if (event) SelectScoreEvent(event);
    return 1;
  }
  if (in.tool == kToolEraser) {
    if (!event) return 0;
    SelectScoreEvent(event);
    return 1;
  }
  return SignatureClickFallback(in.tool, data);
}

int ClickBarLine(SpecItem*, int, int, DataPtr data) {
  const SignatureClickInput in = CurrentSignatureClickInput();
  const Ptr32 event = SignatureEventOfData(data);
  if (in.tool == kToolEraser && event) {
    DeleteSignatureEvent(CurrentSignatureItem(), event, true);
    return 1;
  }
  return SignatureClickFallback(in.tool, data);
}

}  // namespace orvandel
