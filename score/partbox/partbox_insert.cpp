/*
 * Turns a palette entry into a change of the score. BuildPartboxTemplate makes the cells and drag
 * settings for an entry, the loop in InsertPartboxEntry hands them to PlacePartboxTemplate while
 * the pointer is in the drop area, and CommitPartboxInsert writes the last place found once the
 * button is released. The moved event lives in one shared drag buffer and not in the template, so
 * a commit is right only directly after the place it belongs to. The note-head, accent,
 * time-dialog and other-window calls go through replaceable function pointers.
 */
#include "score/partbox/partbox_insert.h"

#include <algorithm>

#include "editors/common/toolbox.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "forms/auto_scroll.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "host/mem/address_space.h"
#include "host/user/window_calls.h"
#include "platform/cursors.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/move_event_to_point.h"
#include "score/edit/score_changes.h"
#include "score/edit/score_note_symbols.h"
#include "score/edit/score_selection.h"
#include "score/edit/signature_dialogs.h"
#include "score/layout/current_staff.h"
#include "score/layout/page_lookups.h"
#include "score/layout/score_window_data.h"
#include "score/window/score_window_core.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"

namespace orvandel {

namespace {

// Note lengths of the three note groups (a value shifts them right).
constexpr int32_t kPiWholeNote = 0xF0000;
// Lengths here count 256 units to the tick: the whole note's 0xF0000 is 3840 ticks, the triplet
// whole two thirds of that (2560) and the dotted whole one and a half times (5760).
constexpr int32_t kPiTripletWhole = 0xA0000;
constexpr int32_t kPiDottedWhole = 0x168000;
// Twice the plain whole note, so dotted notes step by an undotted value: at value 2 the note is
// 1440 ticks long and its grid 1920.
constexpr int32_t kPiDottedGrid = 0x1E0000;
// A new note is this much shorter than its value (8 ticks).
constexpr int32_t kPiNoteGap = 0x800;
constexpr uint8_t kPiNoteRelease = 0x80;
constexpr int kPiDefaultVelocity = 64;
// The grid that snaps to bars.
constexpr int32_t kPiBarGrid = 0x780000;
constexpr uint32_t kPiMoreCell = 0x80000000u;
constexpr uint8_t kPiMetaStatus = 0x70;
constexpr uint8_t kPiControlStatus = 0xB0;
constexpr int kPiSustainController = 64;
constexpr int kPiClefChange = 80;
constexpr int kPiSlur = 64;
constexpr int kPiHairpin = 65;
constexpr int kPiBarLineKind = 56;
// The top bit of a first cell's data; the pitch or meta kind keeps to the seven bits below it.
constexpr uint16_t kPiSelectedBit = 0x8000;
constexpr uint32_t kPiBufferEndWord = 0x7FFFFFFFu;
// Groups.
constexpr int kPiGroupPedals = 3;
constexpr int kPiGroupClefs = 4;
constexpr int kPiGroupSymbols = 5;
constexpr int kPiGroupHeads = 6;
constexpr int kPiGroupAttached = 7;
constexpr int kPiGroupTwoPoint = 8;
constexpr int kPiGroupKeys = 9;
constexpr int kPiGroupTimes = 10;
constexpr int kPiGroupBars = 11;
constexpr int kPiGroupMoreSymbols = 12;
// The drop area reaches this far beyond the content.
constexpr int kPiDropMargin = 5;

PartboxInsertDefaults g_piDefaults;

// The drag buffer: the template's cells and an end marker.
Ptr32 g_piBuffer = 0;
// Allocated on first use and kept for later drags. A failed allocation answers 0 and is tried
// again on the next call, so callers test the result.
Ptr32 PiBuffer() {
  if (!g_piBuffer) g_piBuffer = AllocBlockClear(kEventCellSize * (kPartboxTemplateCells + 1));
  return g_piBuffer;
}

// Rewrites the whole buffer, not just the template's cells: those past cellCount all get the end
// word, so a two-cell template loaded after a five-cell slur leaves none of the slur behind.
void PiLoadBuffer(const PartboxTemplate& t) {
  const Ptr32 b = PiBuffer();
  if (!b) return;
  // The selected bit belongs to the buffer's event and not to the template, so it is read before
  // the loop overwrites cell 0 and is put back there.
  const uint16_t keep = static_cast<uint16_t>(CellData(b) & kPiSelectedBit);
  for (int i = 0; i <= kPartboxTemplateCells; ++i) {
    const Ptr32 c = b + kEventCellSize * static_cast<uint32_t>(i);
    const PartboxTemplateCell cell = i < t.cellCount ? t.cells[i] : PartboxTemplateCell{kPiBufferEndWord, 0};
    SetCellWord(c, cell.word);
    SetCellData(c, i == 0 ? static_cast<uint16_t>(cell.data | keep) : cell.data);
  }
}

// The kind goes to the high byte and the value to the low one: kind 80 with value 1 gives 0x5001.
// Masking the kind to seven bits leaves the selected bit clear.
uint16_t PiMetaData(int kind, int value) { return static_cast<uint16_t>(((kind & 0x7F) << 8) | (value & 0xFF)); }

// The score's note-head and accent commands on the selected note.
void PiNoteHeads(int value) { ScoreNoteHeads(value); }
void PiAccents(int value) { ScoreAccents(value); }
PartboxNoteCommand g_piHeads = PiNoteHeads;
PartboxNoteCommand g_piAccents = PiAccents;

// The drop position is stored after the open call, so it stands in the dialog's state whatever
// opening put there.
void PiOpenTimeDialogAt(int32_t item, int32_t position) {
  OpenTimeSignatureDialog(item, 0, true);
  SignatureDialog().position = position;
}
PartboxTimeDialog g_piTimeDialog = PiOpenTimeDialogAt;

// The window under the pointer's screen point is a score window other
// than the drag's.
bool PiPointerInOtherScoreWindow(EditorWindowPtr window) {
  const InputState& in = Input();
  host::HWND hwnd = host::WindowFromPoint(host::POINT{in.screenX, in.screenY});
  // The window found can be a child of an editor window, so the search climbs at most eight
  // levels. The first one that belongs to an editor window decides; if there is none, the drag
  // goes on.
  for (int depth = 0; hwnd && depth < 8; ++depth, hwnd = host::GetParent(hwnd)) {
    const WindowRecord* record = WindowRecordFromHwnd(hwnd);
    if (!record) continue;
    const EditorWindowPtr under = FindEditorWindow(record);
    if (!under) continue;
    return under != window && IsEditorWindow(under) && EditorWindowType(under) == WT_SCORE;
  }
  return false;
}
PartboxOtherWindowTest g_piOtherWindow = PiPointerInOtherScoreWindow;

// The note template of groups 0-2 for the value.
void PiNoteTemplate(PartboxTemplate& t, int32_t length) {
  const Ptr32 note = DefaultEventTemplate(kDefaultEntryNote);
  // A default velocity of 0 or less means 64, and one above 127 is cut to the MIDI limit.
  const int velocity = g_piDefaults.velocity > 0 ? std::min(g_piDefaults.velocity, 127) : kPiDefaultVelocity;
  // Without a default note the template falls back to a note-on status with pitch 60.
  const uint32_t word = note ? CellWord(note) : 0x90u;
  const uint16_t data = note ? CellData(note) : static_cast<uint16_t>(60 << 8);
  t.cells[0] = {(word & 0xFFFFFFF0u) | static_cast<uint32_t>(g_piDefaults.channel & 0x0F),
                static_cast<uint16_t>((data & 0xFF00) | velocity)};
  // The length is stored negated, with the release value in the low byte. A quarter of 0x3C000
  // less the gap of 0x800 is 0x3B800, which is stored as 0xFFFC4880.
  const uint32_t lengthWord = (static_cast<uint32_t>(kPiNoteGap - length) & 0xFFFFFF00u) | kPiNoteRelease;
  // The cell after the default note is part of it only when it is a continuation; otherwise its
  // data must not be copied.
  const uint16_t lengthData = note && IsContinuationWord(CellWord(note + kEventCellSize)) ? CellData(note + kEventCellSize) : 0;
  t.cells[1] = {lengthWord, lengthData};
  t.cellCount = 2;
  t.playsWhileMoving = true;
}

bool PiPageView(EditorWindowPtr window) {
  return IsEditorWindow(window) && (EditorWindowRef(window).ViewFlags() & kScoreViewPageView) != 0;
}

// A clef change or a two-point object dropped on a page line ends with
// the line: the negated length of its length cell (the second) is limited
// to what is left of the line.
void PiShortenToLine(Ptr32 buffer, const PartboxTemplate& t, const PartboxPlace& place) {
  if (!place.onPageLine || t.cellCount < 2 || (t.group != kPiGroupClefs && t.group != kPiGroupTwoPoint)) return;
  const Ptr32 lengthCell = buffer + kEventCellSize;
  const uint32_t word = CellWord(lengthCell);
  // The room is worked out in 64 bits so the subtraction cannot overflow. A line end of 0x258000
  // and a drop at 0x1E0000 leave 0x78000: a longer object is cut to that, a shorter one stays as
  // it is.
  const int64_t room = int64_t{place.lineEnd} - place.position;
  if (NoteLengthOfCell(word) <= room) return;
  // A drop at or past the line's end leaves no room, and the lower limit then keeps the length
  // positive. The low byte of the cell is carried over unchanged.
  const int32_t length = static_cast<int32_t>(std::clamp<int64_t>(room, kMinNoteLength, kMaxEventPosition));
  SetCellWord(lengthCell, MakeNoteLengthCell(length, static_cast<uint8_t>(word & 0xFF)));
}

// Key, time and bar-line templates have a cell too, but only for the drag. Their drop goes to the
// signature list, so cellCount alone cannot tell the two kinds apart.
bool PiIsTemplateGroup(const PartboxTemplate& t) { return t.cellCount > 0 && t.group != kPiGroupKeys && t.group != kPiGroupTimes && t.group != kPiGroupBars; }

bool PiInDropArea(EditorWindowPtr window, int x, int y) {
  FrameRect box;
  GetContentRect(window, &box, 0);
  // The right and bottom bounds are exclusive: a box at x 100 and 200 wide accepts x from 95 to
  // 304.
  return x >= box.x - kPiDropMargin && x < box.x + box.w + kPiDropMargin && y >= box.y - kPiDropMargin &&
         y < box.y + box.h + kPiDropMargin;
}

}  // namespace

PartboxInsertDefaults& InsertDefaults() { return g_piDefaults; }

// Whatever a case does not set keeps the struct's default or the placing chosen before the switch.
// An end entry or an unlisted group has neither cells nor a nearest mode, and PlacePartboxTemplate
// then finds nothing.
PartboxTemplate BuildPartboxTemplate(EditorWindowPtr window, int group, int entry, bool ctrl) {
  PartboxTemplate t;
  t.group = group;
  t.entry = entry;
  t.item = PartboxEntryAt(group, entry);
  t.ctrl = ctrl;
  const bool diatonic = IsEditorWindow(window) && (EditorWindowRef(window).ViewFlags() & kScoreViewDiatonicInsert);
  t.placing = kPlaceSnapToChords | (diatonic ? kPlaceDiatonic : 0);
  if (t.item.kind == kPartboxEntryEnd) {
    t.cellCount = 0;
    return t;
  }
  const int value = t.item.value;
  switch (group) {
    case 0:
    case 1:
    case 2: {
      const int32_t whole = group == 0 ? kPiWholeNote : group == 1 ? kPiTripletWhole : kPiDottedWhole;
      // Each step of the value halves the note: value 2 turns 3840 ticks into 960, a quarter.
      const int32_t length = whole >> value;
      PiNoteTemplate(t, length);
      t.grid = group == 2 ? kPiDottedGrid >> value : length;
      // Triplets follow their own grid only; the diatonic bit stays as the window has it.
      if (group == 1) t.placing &= ~kPlaceSnapToChords;
      break;
    }
    case kPiGroupPedals:
      t.cells[0] = {kPiControlStatus | static_cast<uint32_t>(g_piDefaults.channel & 0x0F), PiMetaData(kPiSustainController, value)};
      t.cells[1] = {kPiMoreCell, 0};
      t.cellCount = 2;
      break;
    case kPiGroupClefs:
      t.cells[0] = {kPiMetaStatus, PiMetaData(kPiClefChange, value)};
      t.cells[1] = {kPiMoreCell, 0};
      t.cellCount = 2;
      t.grid = kPiBarGrid;
      t.offsetX = 12;
      break;
    case kPiGroupHeads:
    case kPiGroupAttached:
      // With Ctrl the symbol gets cells and leaves nearestMode at 0, so the commit inserts an
      // event instead of changing a note.
      if (group == kPiGroupAttached && ctrl) {
        t.cells[0] = {kPiMetaStatus, PiMetaData(t.item.kind, value)};
        t.cells[1] = {kPiMoreCell, 0};
        t.cellCount = 2;
        break;
      }
      t.cellCount = 0;
      t.nearestMode = group == kPiGroupHeads ? kNearestHead : kNearestAttached;
      t.label = group == kPiGroupHeads ? "Change Head" : "Attach Symbol";
      t.playsWhileMoving = true;
      break;
    case kPiGroupSymbols:
    case kPiGroupMoreSymbols:
      t.cells[0] = {kPiMetaStatus, PiMetaData(t.item.kind, value)};
      t.cells[1] = {kPiMoreCell, 0};
      t.cellCount = 2;
      break;
    case kPiGroupTwoPoint: {
      t.cells[0] = {kPiMetaStatus, PiMetaData(t.item.kind, value)};
      // Cell 1 the length (negated, like a note's).  A slur: its start
      // point's offsets 0 in the high halves of cells 2 and 3 (biased by
      // 0x4000 under the continuation bit), its control points near both
      // ends (384 and 16000 of 16384 along it) one staff space down (value
      // 0) or up (1), its end point 0, 0 in cell 4.  A hairpin: its start
      // and end points 0, 0 in cells 2 and 3, an opening of half a staff
      // space in cell 3's high half, crescendo (0) or decrescendo (1).
      if (t.item.kind == kPiSlur) {
        const uint16_t bend = static_cast<uint16_t>(value == 0 ? -16 : 16);
        t.cells[1] = {0xFF664000u, 0x8000};
        t.cells[2] = {0xC0000180u, bend};
        t.cells[3] = {0xC0003E80u, bend};
        t.cells[4] = {0xC0000000u, 0};
        t.cellCount = 5;
        t.offsetY = 4;
      } else if (t.item.kind == kPiHairpin) {
        // The direction sits in the data's high byte: 0x0000 for crescendo, 0x0100 for
        // decrescendo.
        t.cells[1] = {0xFF664000u, static_cast<uint16_t>(value << 8)};
        t.cells[2] = {kPiMoreCell, 0};
        t.cells[3] = {0x80080000u, 0};
        t.cellCount = 4;
        t.offsetY = 5;
      }
      t.grid = kPiBarGrid;
      break;
    }
    case kPiGroupKeys:
      t.cells[0] = {kPiMetaStatus, PiMetaData(t.item.kind, value)};
      t.cellCount = 1;
      t.grid = kPiBarGrid;
      t.offsetX = 12;
      break;
    case kPiGroupTimes:
      t.cells[0] = {kPiMetaStatus, PiMetaData(t.item.kind, value)};
      t.cellCount = 1;
      t.grid = kPiBarGrid;
      // Clears the diatonic bit as well as the chord snap, so the grid alone decides; bar lines
      // below keep the chord snap.
      t.placing = 0;
      t.offsetX = 8;
      break;
    case kPiGroupBars:
      t.cells[0] = {kPiMetaStatus, PiMetaData(kPiBarLineKind, value)};
      t.cellCount = 1;
      t.grid = kPiBarGrid;
      t.placing = kPlaceSnapToChords;
      break;
    default:
      t.cellCount = 0;
      break;
  }
  return t;
}

// Does one pass of the drag. Every early return leaves found false, which the caller takes as
// nowhere to insert.
PartboxPlace PlacePartboxTemplate(EditorWindowPtr window, PartboxTemplate& t, int x, int y) {
  PartboxPlace place;
  const int px = x + t.offsetX, py = y + t.offsetY;
  if (t.nearestMode) {
    place.note = FindNearestNote(window, px, py, t.nearestMode);
    if (!place.note) return place;
    // Read only after the search, because the staff and sequence stored here are those the search
    // left current for the note.
    const CurrentStaffState& st = CurrentStaff();
    place.found = true;
    place.staff = st.index;
    place.sequence = st.sequence;
    place.position = PositionOfWord(CellWord(place.note));
    return place;
  }
  if (t.cellCount <= 0) return place;
  // Loaded afresh on each call, so every move starts from the template's own cells and shifts do
  // not add up from pass to pass.
  PiLoadBuffer(t);
  const Ptr32 b = PiBuffer();
  if (!b) return place;
  if ((CellStatus(b) & 0xF0) == 0x90) SetCellWord(b, (CellWord(b) & 0xFFFFFFF0u) | static_cast<uint32_t>(g_piDefaults.channel & 0x0F));
  if (MoveEventToPoint(window, px, py, b, -1, t.grid, t.placing, 7) == 0) return place;
  const CurrentStaffState& st = CurrentStaff();
  // A folder, or a staff without a sequence, cannot take an event.
  if (st.sequence < 0 || st.folder) return place;
  place.found = true;
  place.staff = st.index;
  place.sequence = st.sequence;
  place.position = PositionOfWord(CellWord(b));
  // Both offsets carry the staff's position over to the signature sequence. The sum is made in 64
  // bits and then limited, so an offset below zero cannot give a negative place.
  place.songPosition = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{place.position} + st.eventToWindow + st.signatureToWindow, 0, kMaxEventPosition));
  // The point's mapping made its page line current.
  if (PiPageView(window)) {
    const LineRecordRef line = CurrentLine();
    if (line.Valid()) {
      place.onPageLine = true;
      // Taking off eventToWindow brings the line's end into the staff's sequence, where
      // PiShortenToLine compares it with the position directly.
      place.lineEnd = line.End() - st.eventToWindow;
    }
  }
  return place;
}

PartboxTemplateCell PartboxBufferCell(int i) {
  const Ptr32 b = PiBuffer();
  // Index 5 is accepted too: it is the end marker after a full template. An index out of range or
  // a missing buffer gives a cell of zeros.
  if (!b || i < 0 || i > kPartboxTemplateCells) return {};
  const Ptr32 c = b + kEventCellSize * static_cast<uint32_t>(i);
  return {CellWord(c), CellData(c)};
}

// Takes one of three paths: a command on the note found, a copy of the drag buffer into the
// staff's sequence, or an entry in the signature list. The early returns answer 0 and leave the
// palette's selection as it was.
int CommitPartboxInsert(EditorWindowPtr window, const PartboxTemplate& t, const PartboxPlace& place) {
  if (!place.found || place.sequence < 0) return 0;
  int entry = t.entry;
  int done = 0;
  if (t.nearestMode) {
    if (!place.note) return 0;
    // The command gets only a value and works on the selected note, so the selection has to come
    // first.
    SelectScoreObject(place.staff, place.note, false);
    (t.group == kPiGroupHeads ? g_piHeads : g_piAccents)(t.item.value);
    done = 1;
  } else if (PiIsTemplateGroup(t)) {
    const Ptr32 b = PiBuffer();
    const Ptr32 header = GetSeqPtr(place.sequence);
    if (!b || !header) return 0;
    PiShortenToLine(b, t, place);
    // Undo is prepared before the sequence is touched; the shortening above changes the drag
    // buffer only.
    PrepareScoreUndo("Insert");
    const Ptr32 first = InsertEventCells(header, t.cellCount, static_cast<uint32_t>(place.position), 0);
    if (!first) return 0;
    dirty();
    // Copied from the drag buffer and not from t.cells, because only the buffer holds the position
    // and pitch of the last move.
    for (int i = 0; i < t.cellCount; ++i) {
      const Ptr32 from = b + kEventCellSize * static_cast<uint32_t>(i);
      const Ptr32 to = first + kEventCellSize * static_cast<uint32_t>(i);
      SetCellWord(to, CellWord(from));
      SetCellData(to, CellData(from));
    }
    EndSongEdit();
    const Ptr32 head = GetSeqPtr(place.sequence);
    // Ordering needs the copied position, so it follows the copy. The event may end up elsewhere,
    // so the pointer answered here replaces first from now on.
    const Ptr32 event = head ? RestoreEventOrder(SequenceRef(head).Events(), first) : 0;
    PostChangeNotice(CN_EVENTS, window, place.sequence, 0, event, 0);
    if (event) SelectScoreObject(place.staff, event, false);
    // The two pedal entries take turns: inserting entry 0 makes entry 1 the next choice, and the
    // other way round.
    if (t.group == kPiGroupPedals) entry = entry == 0 ? 1 : 0;
    done = 1;
  } else {
    // The signature entries go to the sequence's signature list at the
    // song position of the drop.
    const Ptr32 header = GetSeqPtr(place.sequence);
    if (!header) return 0;
    const int32_t item = SequenceRef(header).Signature();
    const int32_t at = place.songPosition;
    const int kind = t.item.kind, value = t.item.value;
    switch (t.group) {
      case kPiGroupKeys: done = AddKeySignature(item, at, value, true) != 0; break;
      case kPiGroupTimes:
        // This entry counts as done once the dialog has been called, whatever is chosen in it.
        if (kind == 0 && value == 3) {
          g_piTimeDialog(item, at);
          done = 1;
        } else if (kind == 0) {
          // 2/2 and 4/4 drawn as their symbols.
          const bool cut = value == 1;
          // The denominator is passed as a power of two: cut time is 2 over 2 to the 1st, common
          // time 4 over 2 to the 2nd.
          done = AddTimeSignature(item, at, cut ? 2 : 4, cut ? 1 : 2, 0, 0x02, true) != 0;
        } else {
          // Here the kind is the numerator itself: kind 6 with value 3 means 6/8.
          done = AddTimeSignature(item, at, kind, value, 0, 0, true) != 0;
        }
        break;
      case kPiGroupBars:
        SetBarLineEvent(item, at, value, true);
        done = 1;
        break;
      default: break;
    }
  }
  SetPartboxEntry(window, t.group, entry);
  return done;
}

// Runs the whole drag and returns when the buttons are up or the pointer enters another score
// window. If no button is down at the start, the loop is skipped and the answer is 0.
int InsertPartboxEntry(int group, int entry) {
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return 0;
  const bool ctrl = (Input().modifiers & kModCtrl) != 0;
  PartboxTemplate t = BuildPartboxTemplate(window, group, entry, ctrl);
  if (t.item.kind == kPartboxEntryEnd) return 0;
  const uint16_t glyph = PartboxEntryGlyph(group, entry);
  ShowInfoText(Text(t.label), 0);
  const uint32_t cursorBefore = CurrentCursorShape();
  SetCursorShape(kCursorCross);
  int shownX = Input().mouseX, shownY = Input().mouseY;
  // Drawing in XOR twice at the same point removes the glyph, so each draw needs a matching one at
  // the same place; shownX and shownY remember where.
  DrawGlyphXor(shownX, shownY, glyph);
  PartboxPlace last;
  int32_t lastPosition = -1;
  // A pitch runs from 0 to 127, so -1 makes the first place found sound.
  int lastPitch = -1;
  bool aborted = false;
  bool wasInside = false;
  ResetAutoScroll();
  while (MouseButtons() != 0) {
    if (g_piOtherWindow(window)) {
      aborted = true;
      break;
    }
    const int x = Input().mouseX, y = Input().mouseY;
    if (x != shownX || y != shownY) {
      DrawGlyphXor(shownX, shownY, glyph);
      DrawGlyphXor(x, y, glyph);
      shownX = x;
      shownY = y;
    }
    // Once the pointer has been over the content, leaving it scrolls.
    if (wasInside && NeedAutoScroll(0)) AutoScrollStep();
    if (!PiInDropArea(window, x, y)) {
      // Forgets the last place, so a release outside the drop area inserts nothing.
      last = PartboxPlace{};
      ShowInfoText(Text(t.label), 0);
      continue;
    }
    wasInside = true;
    last = PlacePartboxTemplate(window, t, x, y);
    if (!last.found) continue;
    const Ptr32 shown = t.nearestMode ? last.note : PiBuffer();
    ShowInfoText(Text(t.label), shown);
    // The mask takes off the selected bit, which shares the byte with the pitch.
    const int pitch = shown ? (CellData(shown) >> 8) & 0x7F : -1;
    // A pointer resting on one place does not repeat the sound; only a new position or pitch plays
    // again.
    if (t.playsWhileMoving && shown && (last.position != lastPosition || pitch != lastPitch)) {
      PlaySelectedEvent(shown, 0);
      lastPosition = last.position;
      lastPitch = pitch;
    }
  }
  // Each way out of the loop, the break included, comes through here, so the glyph, cursor and
  // info line are always cleared up.
  DrawGlyphXor(shownX, shownY, glyph);
  SetCursorShape(cursorBefore);
  HideInfoLine();
  if (aborted || !last.found) return 0;
  return CommitPartboxInsert(window, t, last);
}

int InsertFromPartbox() {
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!IsEditorWindow(window)) return 0;
  const int group = PartboxWindowGroup(window);
  return InsertPartboxEntry(group, PartboxSelectedEntry(group));
}

// The coordinates are not needed, since the drag reads the pointer from the input state.
void InsertFromPartboxAt(int, int) { InsertFromPartbox(); }

PartboxNoteCommand& PartboxNoteHeads() { return g_piHeads; }
PartboxNoteCommand& PartboxAccents() { return g_piAccents; }
PartboxTimeDialog& PartboxTimeSignatureDialog() { return g_piTimeDialog; }
PartboxOtherWindowTest& PartboxPointerInOtherWindow() { return g_piOtherWindow; }

void ResetPartboxInsertForTesting() {
  g_piDefaults = PartboxInsertDefaults{};
  g_piHeads = PiNoteHeads;
  g_piAccents = PiAccents;
  g_piTimeDialog = PiOpenTimeDialogAt;
  g_piOtherWindow = PiPointerInOtherScoreWindow;
  // Drops the selected bit that PiLoadBuffer would otherwise carry over into the next test.
  if (const Ptr32 b = PiBuffer()) SetCellData(b, 0);
}

}  // namespace orvandel
