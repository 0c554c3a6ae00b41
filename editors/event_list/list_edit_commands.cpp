/*
 * Runs the Edit commands on the current editor window and inserts new events into its list. The
 * commands ask the window for its list and shown sequence, and those that change a list name and
 * save an undo step around that. ListClipboardKind keeps copy, cut and paste on the same clipboard
 * kind. A paste into a list window ends with the first pasted row scrolled into view, while
 * matrix, hyper and arrange pastes move the song position through LocateAfterPaste.
 * InsertDefaultEvent saves no undo image for its callers, so KindFilterClick and
 * DuplicateOrCreateNote save one first.
 */
#include "editors/event_list/list_edit_commands.h"

#include <algorithm>

#include "editors/common/toolbox.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_scroll.h"
#include "editors/event_list/event_list_values.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/list_delete.h"
#include "editors/event_list/row_clicks.h"
#include "editors/tempo/tempo_list_create.h"
#include "engine/locate.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/clipboard.h"
#include "song/editor_hooks.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/pending_sequence_update.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/tempo_list_check.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kClipCycle = 7;
constexpr int kModFilterInsert = 0x20;
// 2051 is 0x800 + 3, so it carries the snap flag that makes LocateAfterPaste add 256; the arrange
// value 2 does not.
constexpr int kMatrixPasteSnap = 2051;
constexpr int kArrangePasteSnap = 2;
constexpr uint8_t kLinkBits = kListLinkSelection | kListLinkPlaying;
constexpr char kNoWindowAlert[] = "[1][No Window found][ABORT]";
constexpr char kFolderInsertAlert[] = "[1][Can't insert MIDI Events|at Song Level.|Please create new Sequence!][EXIT]";

int openEventFloatRequests = 0;

// These windows paste at the exact song position; the time-axis windows snap it first.
bool IsListWindowKind(uint16_t type) {
  return type == WT_EVENT_LIST || type == WT_TEMPO_LIST || type == kObjectListWindowType;
}

int32_t CurrentSongPosition() {
  SongPtr song = CurrentSong();
  return IsSong(song) ? SongHeaderRef(song).Position() : kPositionBar1;
}

bool CurrentSongPlaying() {
  SongPtr song = CurrentSong();
  return IsSong(song) && SongHeaderRef(song).Playing() != 0;
}

}  // namespace

int ListClipboardKind() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return kClipEvents;
  switch (WindowSongList(window)) {
    case kTempoList: return kClipTempo;
    case kEnvObjectList: return kClipObjects;
    case kCycleList: return kClipCycle;
    default: return kClipEvents;
  }
}

void UndoAndResetCreate() {
  DoUndo();
  ResetCreateState();
}

void CopyListSelection() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return;
  CopyToClipboard(ListClipboardKind(), WindowShownSequence(window));
}

void CutListSelection() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) {
    Alert(1, kNoWindowAlert);
    return;
  }
  const int kind = ListClipboardKind();
  const int32_t item = WindowShownSequence(window);
  // Returning before SetUndoName leaves the undo step of the last real change in place.
  if (kind == kClipCycle) {
    // The cycle list is copied only.
    CopyToClipboard(kind, item);
    return;
  }
  SetUndoName("Cut");
  MakeListUndo(item);
  CutToClipboard(kind, item);
}

// Call this after the paste, which leaves the pasted events selected, because the span is measured
// on them. With the song at 10000, a first position of 4000 and an end of 7000 (bar 1 already
// added), the span is 3000 and the target 13000, or 13256 with kSnapUp, before snapping.
void LocateAfterPaste(int32_t sequence, int snapFlags) {
  if (CurrentSongPlaying()) return;
  const int32_t end = ContentEnd(sequence, false) + kPositionBar1;
  // A negative span counts as 0, so the target never starts out before the current position. The
  // sums are made in 64 bits and limited before the cast, so a position near the end of the range
  // cannot wrap round.
  const int64_t span = std::max<int64_t>(0, int64_t{end} - ContentFirstPosition());
  int64_t target = int64_t{CurrentSongPosition()} + span;
  if (snapFlags & kSnapUp) target += 256;
  target = std::min<int64_t>(target, kMaxSnapPosition);
  LocateSongPosition(SnapPosition(static_cast<int32_t>(target), sequence, snapFlags), 0);
}

namespace {

// After a paste into an event list or the tempo list: the first pasted
// (selected) event's position opens for typing.
void OpenFirstSelectedPosition(EditorWindowPtr window) {
  // The object list is pasted into by the same path but gets no typed entry.
  const uint16_t type = EditorWindowRef(window).Type();
  if (type != WT_EVENT_LIST && type != WT_TEMPO_LIST) return;
  const Ptr32 events = WindowEvents(window);
  if (!events) return;
  const CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    // Relies on the selection the paste or duplicate left behind; with nothing selected no field
    // opens.
    if (!IsCellSelected(c)) continue;
    StartRowFieldEntry(window, c, RowField::kPosition);
    return;
  }
}

}  // namespace

void PasteIntoList() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  const uint16_t type = EditorWindowRef(window).Type();
  const int32_t item = WindowShownSequence(window);
  const int kind = ListClipboardKind();
  if (kind == kClipCycle) return;
  // The score leaves before an undo step is named or an image saved; its hook gets the whole
  // paste.
  if (type == WT_SCORE) {
    EditorHooksTable().scorePasteAtOriginalPosition();
    return;
  }
  SetUndoName("Paste");
  if (IsListWindowKind(type)) {
    MakeListUndo(item);
    // The last argument is a track: -1 here, and the record track in the arrange.
    PasteFromClipboard(kind, item, CurrentSongPosition(), -1);
    // The pasted events were moved to the song position behind the old
    // ones: the list is sorted back before its rows are shown.
    NoteListOutOfOrder(WindowSongList(window), item);
    FlushPendingSequenceUpdate(true);
    if (type == WT_TEMPO_LIST) CheckTempoList();
    ScrollToSelection(window, true);
    OpenFirstSelectedPosition(window);
    return;
  }
  if (type == WT_MATRIX || type == WT_HYPER) {
    MakeListUndo(item);
    PasteFromClipboard(kind, item, SnapPosition(CurrentSongPosition(), item, kMatrixPasteSnap), -1);
    LocateAfterPaste(item, kMatrixPasteSnap);
    return;
  }
  if (type == WT_ARRANGE) {
    SongHeaderRef header(song);
    // The record track is a track of the record folder, so it is passed on only when the window
    // shows that folder; any other folder gets -1.
    const int32_t track = item == header.RecordFolder() ? header.RecordTrack() : -1;
    MakeUndo(kUndoFolder, item, 0);
    PasteFromClipboard(kind, item, SnapPosition(CurrentSongPosition(), item, kArrangePasteSnap), track);
    LocateAfterPaste(item, kArrangePasteSnap);
  }
}

void ClearListSelection() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return;
  const int32_t item = WindowShownSequence(window);
  const bool tempo = WindowSongList(window) == kTempoList;
  SetUndoName("Clear");
  // A score gets only the step's name here, since ListDeleteCommand hands its clear to the
  // scoreClear hook.
  if (EditorWindowRef(window).Type() != WT_SCORE) MakeListUndo(item);
  ListDeleteCommand(item, EditorWindowRef(window).Type(), kListDeleteStepSaved | (tempo ? kListDeleteTempo : 0));
}

// The inverse of the sum in FirstSelectedLaunchPosition, made in 64 bits and limited before the
// cast. The mask then clears the low byte: a result of 0x1234F, when in range, becomes 0x12300.
int32_t EventPositionInSequence(int32_t songPosition, int32_t sequence) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return kPositionBar1;
  const int64_t at = int64_t{songPosition} - GetSeqStart(sequence) - kPositionBar1 + SongHeaderRef(song).StartOffset();
  return static_cast<int32_t>(std::clamp<int64_t>(at, kPositionBar1, kMaxSnapPosition) & ~0xFF);
}

// The caller saves the undo image first. An answer of 0 means no event was made: no editor window,
// a folder, or a failed insert.
Ptr32 InsertDefaultEvent(int32_t position) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return 0;
  const SongListId list = WindowSongList(window);
  const int32_t item = WindowShownSequence(window);
  // The tempo list creates its event at the song position.
  if (list == kTempoList) return CreateTempoEventAtPosition();
  if (list == kSequenceList && IsFolder(item)) return 0;
  // A sort still due moves events: done now, so that the new row stays
  // where its typed entry opens.
  FlushPendingSequenceUpdate(true);
  // Clears the old selection so that the new event is the only one selected; a failed insert below
  // leaves nothing selected.
  DeselectAll(WindowEvents(window));
  Ptr32 event = InsertEventCopy(list, item, position, DefaultEventTemplate(CreateKind()), true);
  if (!event) return 0;
  ScrollListToEvent(window, event, ListFocusOffset(window), false);
  SetUndoColumn(1);
  // The new row's position opens for typing.
  StartRowFieldEntry(window, event, RowField::kPosition);
  return event;
}

void DuplicateOrCreateNote() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return;
  const SongListId list = WindowSongList(window);
  const int32_t item = WindowShownSequence(window);
  SetUndoName("Duplicate");
  MakeListUndo(item);
  Ptr32 events = WindowEvents(window);
  if (CountSelected(events) == 0) {
    if (EditorWindowRef(window).Type() != WT_EVENT_LIST) return;
    // InsertDefaultEvent takes its template from the create kind, so the kind is switched to the
    // note for this one call and then put back.
    const int kind = CreateKind();
    SetCreateKind(kDefaultEntryNote);
    InsertDefaultEvent(kPositionBar1);
    SetCreateKind(kind);
    return;
  }
  // The copy goes through a sequence of its own, never the clipboard.
  const int32_t first = FirstSelectedPos(events);
  // Target -1 makes a new sequence and answers its number. A negative answer ends the command with
  // the list and its selection untouched.
  const int32_t scratch = CopyEvents(0, list, item, kSequenceList, -1, 0, 0);
  if (scratch < 0) return;
  // The list is fetched again rather than using the address taken before the scratch sequence was
  // made.
  DeselectAll(WindowEvents(window));
  // One offset moves the whole group, so the copies keep their spacing: a first event at 5000 and
  // a target of 8000 shift each copy by 3000. `first` had to be read before the deselection.
  const int32_t offset = EventPositionInSequence(CurrentSongPosition(), item) - first;
  CopyEvents(0, kSequenceList, scratch, list, item, offset, kCopyMerged);
  // The scratch sequence belongs to this function and would stay in the song if it were not
  // deleted here.
  DeleteSequence(scratch);
  PostChangeNotice(CN_EVENTS_REMOVED, window, item, 0, 0, 0);
  // As after a paste: the copies come selected, the first one's position
  // opens for typing.
  ScrollToSelection(window, true);
  OpenFirstSelectedPosition(window);
}

void KindFilterClick(EditorWindowPtr window, int16_t bits, int16_t filterBefore, int modifiers) {
  if (!IsEditorWindow(window)) return;
  const int kind = CreateKindOfFilter(bits);
  // Filter bits that stand for no create kind answer a negative number and leave the current kind
  // alone.
  if (kind >= 0) SetCreateKind(kind);
  EventListWindowRef w(window);
  const int32_t item = WindowShownSequence(window);
  if ((modifiers & kModFilterInsert) || CurrentTool() == kToolPencil) {
    SetUndoName("Create Event");
    MakeListUndo(item);
    // The click has already changed the filter word; an inserting click must not change what the
    // list shows.
    w.SetFilterMask(filterBefore);
    const int32_t position = EventPositionInSequence(CurrentSongPosition(), item);
    const SongListId list = WindowSongList(window);
    // Objects are inserted directly, without the scrolling and typed entry of InsertDefaultEvent.
    if (list == kEnvObjectList) {
      DeselectAll(WindowEvents(window));
      InsertEventCopy(kEnvObjectList, item, position, DefaultEventTemplate(CreateKind()), true);
    } else if (list == kSequenceList && IsFolder(item)) {
      Alert(1, kFolderInsertAlert);
    } else {
      InsertDefaultEvent(position);
    }
    return;
  }
  // The new filter can show a different number of rows, so a height kept from before no longer
  // fits.
  w.SetCachedHeight(0);
  if (!DeselectHiddenEvents(window)) PostChangeNotice(CN_SEQUENCE_CONTENT, window, item, 0, 0, 0);
}

// Bits outside the two link bits pass through unchanged: 0x00 gives 0x04 and 0x04 gives 0x00. A
// byte with only the selection link therefore takes two clicks to reach the playing link.
uint8_t LinkBitsAfterClick(uint8_t before) {
  const uint8_t rest = static_cast<uint8_t>(before & ~kLinkBits);
  return (before & kLinkBits) ? rest : static_cast<uint8_t>(rest | kListLinkPlaying);
}

int OpenEventFloatCmd(int flags) {
  // A query returns before the counter, so only opening calls are counted, including those made
  // without a song.
  if (flags & kEventFloatQuery) return IsSong(CurrentSong()) ? 1 : 0;
  ++openEventFloatRequests;
  if (!IsSong(CurrentSong())) return 0;
  // Brought to the front when open, else opened (the search answers none
  // then).
  if (FindWindowOfType(WT_TEMPO_LIST, 0, kFindToFront | kFindOpen)) return 1;
  // Looks again without opening, since the first search answers none for a window it has just
  // opened.
  return FindWindowOfType(WT_TEMPO_LIST, 0, 0) ? 1 : 0;
}

int OpenEventFloatRequests() { return openEventFloatRequests; }
void ResetOpenEventFloatRequests() { openEventFloatRequests = 0; }

}  // namespace orvandel
