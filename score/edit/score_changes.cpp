#include "score/edit/score_changes.h"

#include <algorithm>

#include "host/mem/address_space.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "score/edit/score_selection.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_window_record.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/list_items.h"
#include "song/pending_sequence_update.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_events.h"
#include "song/undo.h"
#include "song/value_change_services.h"

namespace orvandel {

namespace {

constexpr int kMaxNamedSequences = 5;
constexpr int32_t kTicksUnit = 256;
// A repeat ending's position stays inside 1 .. this (the end-of-list limit).
constexpr int32_t kEndingPositionLimit = 0x7EFFFF01;
constexpr int32_t kOneBar = 0xF0000;          // one 4/4 bar
constexpr int32_t kSixteenBars = 0xF00000;
constexpr int32_t kJustUnder128Bars = 0x77FFF00;
constexpr int32_t kExactly128Bars = 0x7800000;

int g_dragFlags = 0;
bool g_dragAnswers = false;  // a drag set the value changes' answers

// The answers of a change no drag set up: of a slur or hairpin both points
// move (mask bit 2 the start point, bit 3 the end point), nothing else
// follows (factor 0).  A slur's control points are kept relative to the
// line between its points, so they follow by themselves; the length cell
// and a hairpin's opening stay.
ScoreDragAnswers PlainShapeAnswers() {
  ScoreDragAnswers a;
  a.dragMask = (1u << 2) | (1u << 3);
  a.scaleX = a.scaleY = 0;
  return a;
}

// Holds the plain answers for one change unless a drag gave its own.
class PlainAnswersScope {
 public:
  PlainAnswersScope() : own_(!g_dragAnswers) {
    if (own_) SetScoreDragAnswers(PlainShapeAnswers());
  }
  ~PlainAnswersScope() {
    if (own_) ClearScoreDragAnswers();
  }
  PlainAnswersScope(const PlainAnswersScope&) = delete;
  PlainAnswersScope& operator=(const PlainAnswersScope&) = delete;

 private:
  bool own_;
};

EditorWindowPtr Window() { return CurrentScoreWindow(); }

int32_t ShownSequence(EditorWindowPtr window) { return IsEditorWindow(window) ? EditorWindowRef(window).Sequence() : -1; }

Ptr32 SignatureEvents() {
  SongPtr song = CurrentSong();
  return song ? ListItemEvents(song, kSignatureList, 0) : 0;
}

bool IsRepeatEnding(Ptr32 c) {
  return (CellStatus(c) & 0xF0) == kStatusSignatureMeta && Data1OfWord(CellData(c)) == kMetaRepeatEnding;
}

// The repeat ending's length cell (its second cell), 0 when it has none.
Ptr32 EndingLengthCell(const CellSpan& span, Ptr32 c) {
  const Ptr32 next = c + kEventCellSize;
  return span.Holds(next) && IsContinuationWord(CellWord(next)) ? next : 0;
}

// Step 5: the selected repeat endings of the signature sequence; answers
// whether the sequence holds a selected event at all.
bool ChangeSignatureEvents(int32_t delta, int code) {
  const Ptr32 first = SignatureEvents();
  if (!first) return false;
  const CellSpan span = ListSpan(first);
  const bool absolute = (code & kScoreChangeAbsolute) != 0;
  const int field = code & 0xFF;
  bool any = false;
  dirty();
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsCellSelected(c)) continue;
    any = true;
    if (!IsRepeatEnding(c)) continue;
    const uint32_t word = CellWord(c);
    if (field == kScoreChangeTime) {
      const int32_t moved = MovedRepeatEndingPosition(PositionOfWord(word), delta);
      SetCellWord(c, (word & 0xFF) | static_cast<uint32_t>(moved));
    } else if (field == kScoreChangeLength) {
      if (const Ptr32 cell = EndingLengthCell(span, c)) {
        const uint32_t lengthWord = CellWord(cell);
        const int32_t length = ChangedRepeatEndingLength(NoteLengthOfCell(lengthWord), delta);
        SetCellWord(cell, MakeNoteLengthCell(length, static_cast<uint8_t>(lengthWord)));
      }
    } else if (field == kScoreChangeVertical) {
      const uint16_t data = CellData(c);
      const int current = data & 0x7F;
      const int value = std::clamp(absolute ? delta : current + delta, 0, 127);
      SetCellData(c, static_cast<uint16_t>((data & 0xFF80) | value));
    }
  }
  EndSongEditQuiet();
  return any;
}

}  // namespace

int ScoreDragFlags() { return g_dragFlags; }
void SetScoreDragFlags(int flags) { g_dragFlags = flags; }

namespace {

// Whether a list holds a selected event: the score's value changes and its
// Clear reach the selected global texts and signature events too.
bool HoldsSelection(Ptr32 first) {
  if (!first) return false;
  const CellSpan span = ListSpan(first);
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c))
    if (IsCellSelected(c)) return true;
  return false;
}
bool GlobalTextSelected() {
  const SongPtr song = CurrentSong();
  return HoldsSelection(song ? ListItemEvents(song, kGlobalObjectList, kGlobalTextItem) : 0);
}

void PrepareUndoStep(const char* name, bool globalTexts) {
  if (name) SetUndoName(name);
  // The score window is the one clicked: its sequence is saved.  Without
  // one (a command of the song's text styles) there is nothing to save.
  const EditorWindowPtr window = Window();
  const int32_t shown = ShownSequence(window);
  const Ptr32 header = shown >= 0 ? GetSeqPtr(shown) : 0;
  if (!header) return;
  MarkShownFolderLaunches(window);
  // A selection in the signature sequence (repeat endings, signatures)
  // saves it with the shown sequence; the global text list is saved beside
  // them when the edit reaches it, so that the undo gives all back.
  const int type = HoldsSelection(SignatureEvents())       ? kUndoTempoSignatures
                   : SequenceRef(header).IsFolder() ? kUndoFolder
                                                    : kUndoFolderHeader;
  if (globalTexts) MakeUndo(kUndoGlobalTexts, shown, type);
  else MakeUndo(type, shown, 0);
}

}  // namespace

void PrepareScoreUndo(const char* name) { PrepareUndoStep(name, GlobalTextSelected()); }

void PrepareGlobalTextUndo(const char* name) { PrepareUndoStep(name, true); }

int32_t MovedRepeatEndingPosition(int32_t position, int32_t ticks) {
  const int64_t moved = int64_t{position} + int64_t{ticks} * kTicksUnit;
  if (moved <= 0 || moved >= kEndingPositionLimit) return position;
  return static_cast<int32_t>(moved) & ~0xFF;
}

int32_t ChangedRepeatEndingLength(int32_t length, int32_t ticks) {
  const int64_t changed = int64_t{length} + int64_t{ticks} * kTicksUnit;
  if (changed <= 0) return kOneBar;
  if (changed > kJustUnder128Bars && changed != kExactly128Bars) return kSixteenBars;
  return static_cast<int32_t>(changed);
}

void SetScoreChangeAnswers(const ScoreDragAnswers& answers) {
  SetScoreDragAnswers(answers);
  g_dragAnswers = true;
}

void ClearScoreChangeAnswers() {
  ClearScoreDragAnswers();
  g_dragAnswers = false;
}

int ApplyScoreChange(int32_t delta, int code, NoticeCode signatureNotice) {
  const PlainAnswersScope answers;
  const EditorWindowPtr window = Window();
  const int field = code & 0xFF;
  const int valueCode = code & ~kScoreChangeAlignSignatures;
  // 1. The time of a handle drag.
  if (field == kScoreChangeTime && g_dragFlags) {
    if (g_dragFlags & kDragTimeFixed) return 0;
    if (g_dragFlags & kDragEndPoint) return ApplyScoreChange(delta, kScoreChangeLength, signatureNotice);
    if (g_dragFlags & kDragStartPoint) {
      const int saved = g_dragFlags;
      g_dragFlags = 0;
      ApplyScoreChange(-delta, kScoreChangeLength, 0);
      g_dragFlags = saved;
    }
  }
  // 2. The global texts; an alignment there takes the page positions.
  int32_t value = delta;
  if (field == kScoreChangeAlignment && (code & kScoreChangeAbsolute) && value >= 0 && value <= 2) {
    static constexpr int32_t kPageAlignments[] = {6, 4, 7};
    value = kPageAlignments[value];
  }
  if (ChangeEventValues(kGlobalObjectList, kGlobalTextItem, value, valueCode) > 0) {
    if (field == kScoreChangeTime) RestoreEventOrder(kGlobalObjectList, kGlobalTextItem);
    PostNoticeToWindow(CN_SEQUENCE_CONTENT, window, CurrentStaff().sequence);
  }
  // 3. Each shown sequence once (staves of one sequence follow each other).
  int changed = 0;
  int32_t named[kMaxNamedSequences] = {};
  if (IsEditorWindow(window)) {
    ScoreWindowRef w(window);
    const Handle list = w.StaffList();
    const int count = IsValidHandle(list) ? std::max<int>(w.StaffCount(), 0) : 0;
    int32_t previous = -1;
    for (int i = 0; i < count; ++i) {
      const int32_t sequence = StaffLineRef::At(HandleData(w.StaffList()), i).Sequence();
      if (sequence < 0 || sequence == previous) continue;
      previous = sequence;
      if (ChangeSeqEvents(sequence, valueCode, delta) <= 0) continue;
      // Moved events are put back in time order, which every walk needs.
      if (field == kScoreChangeTime) RestoreEventOrder(kSequenceList, sequence);
      FlushPendingSequenceUpdate(false);
      if (changed < kMaxNamedSequences) named[changed] = sequence;
      ++changed;
    }
  }
  // 4.
  if (changed > kMaxNamedSequences) {
    PostNoticeToWindow(CN_SEQUENCE_CONTENT, window, -1);
  } else {
    for (int i = 0; i < changed; ++i) PostNoticeToWindow(CN_SEQUENCE_CONTENT, window, named[i]);
  }
  // 5. The signature sequence.
  if (field != kScoreChangeAlignment || (code & kScoreChangeAlignSignatures)) {
    if (ChangeSignatureEvents(delta, code)) {
      RestoreEventOrder(kSignatureList, 0);
      // The notice argument only tells whether to announce: the windows
      // hear of the signature sequence through its own notice.
      if (signatureNotice) PostNoticeToWindow(CN_SIGNATURE, window, kNoSequence);
    }
  }
  return changed;
}

bool DuplicateSelection(int32_t sequence) {
  if (!SeqEvents(sequence) || CountSelected(SeqEvents(sequence)) == 0) return false;
  SetCopyFailed(false);
  const int32_t scratch = CopyEvents(0, kSequenceList, sequence, kSequenceList, -1, 0, 0);
  if (scratch < 0 || scratch == sequence) return false;
  bool done = false;
  if (!CopyFailed()) {
    DeselectSeq(sequence, false);
    done = CopyEvents(0, kSequenceList, scratch, kSequenceList, sequence, 0, kCopyMerged) >= 0 && !CopyFailed();
  }
  DeleteAllEvents(kSequenceList, scratch, 0);
  DeleteSequence(scratch);
  return done;
}

void DuplicateShownSelections() {
  constexpr int kMaxShownSequences = 256;
  int32_t shown[kMaxShownSequences];
  const int n = ShownSequences(Window(), shown, kMaxShownSequences);
  for (int i = 0; i < n; ++i) {
    DeselectNonScoreEvents(shown[i]);
    DuplicateSelection(shown[i]);
  }
}

void ResetScoreChangesForTesting() {
  g_dragFlags = 0;
  if (g_dragAnswers) ClearScoreChangeAnswers();
}

}  // namespace orvandel
