#include "editors/event_list/row_clicks.h"

#include <algorithm>

#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/launch_open.h"
#include "editors/arrange/launch_rename.h"
#include "editors/common/catch_switch.h"
#include "editors/common/editor_common_hooks.h"
#include "editors/common/env_object_helpers.h"
#include "editors/common/toolbox.h"
#include "editors/event_list/data_byte_names.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_display.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_values.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "editors/event_list/list_delete.h"
#include "editors/event_list/list_edit_commands.h"
#include "engine/engine_commands.h"
#include "engine/recording.h"
#include "engine/transport_operations.h"
#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/positions.h"
#include "forms/rubber_band.h"
#include "forms/standard_value_types.h"
#include "forms/text_edit_box.h"
#include "forms/timecode_values.h"
#include "forms/value_entry.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/main_loop.h"
#include "song/arrange_functions.h"
#include "song/change_notices.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kKindColumnFirst = 14, kKindColumnLast = 21;
constexpr uint16_t kSequenceWindowBit = 0x2000;
// A SysEx data cell's row: its six bytes in fields of four columns from
// column 14.
constexpr int kDataCellBytes = 6;
constexpr int kDataByteFirstColumn = 14, kDataByteColumns = 4;


bool IsTempoEvent(Ptr32 event) {
  return (CellStatus(event) & 0xF0) == kStatusTempo && Data1OfWord(CellData(event)) == kTempoData1;
}

// ---- the field a click takes -------------------------------------------------------------

// The click in progress: the field's item and data, the event and what it
// was, so that a position change that moves the event finds it again.
struct RowClick {
  Ptr32 event = 0;
  uint32_t word = 0;
  uint16_t data = 0;
  uint32_t dataOffset = 0;  // of the field's data in the event
  SpecItem* item = nullptr;
  ListFieldChange change;
};
RowClick rowClick;

// The typed entry a row's field opened.  The box closes later, after
// passes of the main loop that may move the song, so the event is found
// again from the field's data address the entry keeps (song and offset).
// The event's cells as the box opened (the field changes nothing before
// the box closes) tell whether the kept place still holds it.
struct RowEntry {
  bool open = false;
  EditorWindowPtr window = 0;
  SpecItem* item = nullptr;
  uint32_t dataOffset = 0;
  ListFieldChange change;
  uint32_t word = 0;
  uint16_t data = 0;
};
RowEntry rowEntry;

RowEntry EntryOf(EditorWindowPtr window, Ptr32 event, SpecItem* item, uint32_t offset, const ListFieldChange& change) {
  return RowEntry{true, window, item, offset, change, CellWord(event), CellData(event)};
}

// The first event of a list with these cells, or 0.
Ptr32 FindEventWithCells(Ptr32 events, uint32_t word, uint16_t data) {
  const CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c))
    if (CellWord(c) == word && CellData(c) == data) return c;
  return 0;
}

// The completion of a row's typed entry: the typed value changes every
// selected event of the window's list as a drag would, without a preview.
// The value the entry wrote at the kept place is taken back first; when a
// sort moved the event meanwhile it is found again by its cells (or the
// entry changes nothing).
int TypedRowFieldChanged(int32_t newValue, int32_t oldValue) {
  if (!rowEntry.open) return 0;
  const RowEntry entry = rowEntry;
  rowEntry = RowEntry{};
  WalkContext& walk = Walk();
  if (walk.currentItem != entry.item || !walk.fieldData) return 0;
  PutFieldValue(entry.item, walk.fieldData, oldValue);
  if (!IsEditorWindow(entry.window)) return 0;
  const Ptr32 events = WindowEvents(entry.window);
  const Ptr32 kept = host::ToAddr32(walk.fieldData);
  if (!events || kept < entry.dataOffset) return 0;
  Ptr32 event = kept - entry.dataOffset;
  if (!ListSpan(events).Holds(event) || !IsEventFirstCell(event) || CellWord(event) != entry.word ||
      CellData(event) != entry.data) {
    event = FindEventWithCells(events, entry.word, entry.data);
    if (!event) return 0;
    walk.fieldData = host::HostPtr(event + entry.dataOffset);
    oldValue = GetFieldValue(entry.item, walk.fieldData);
  }
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(entry.window);
  const int result = ListValueChanged(event, entry.change, newValue, oldValue, GetModifierKeys(), kChangeTyped);
  SetCurrentEditorWindow(current);
  return result;
}

// The clicked event after a change: in place, or (a position change) the
// selected event of its data with the applied difference.
Ptr32 FindClickedEvent(int code) {
  if ((code & 0xFF) != kValuePosition) return IsEventFirstCell(rowClick.event) ? rowClick.event : 0;
  const uint32_t moved = ShiftedWord(rowClick.word, AppliedDifference());
  Ptr32 list = CurWindowEvents();
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellWord(c) == moved && CellData(c) == rowClick.data) return c;
  }
  return 0;
}

int RowFieldChanged(int32_t newValue, int32_t oldValue, int32_t) {
  if (!rowClick.item) return TypedRowFieldChanged(newValue, oldValue);
  if (!IsEventFirstCell(rowClick.event)) return 0;
  // The clicked event changes with the others through the change core.
  PutFieldValue(rowClick.item, Walk().fieldData, oldValue);
  const int code = ListFieldCode(rowClick.event, rowClick.change);
  const int result = ListValueChanged(rowClick.event, rowClick.change, newValue, oldValue, GetModifierKeys());
  rowClick.event = FindClickedEvent(code);
  if (rowClick.event) {
    rowClick.word = CellWord(rowClick.event);
    rowClick.data = CellData(rowClick.event);
    Walk().fieldData = host::HostPtr(rowClick.event + rowClick.dataOffset);
  }
  return result;
}

ValueItem& ChannelItem() {
  static ValueItem item = [] {
    ValueItem v;
    v.head.minimum = 0;
    v.head.maximum = 15;
    v.head.format = 10;
    v.head.bitPosition = 1;
    v.head.widthCode = 3;
    v.displayOffset = 1;
    return v;
  }();
  return item;
}
ValueItem& ByteItem() {
  static ValueItem item = [] {
    ValueItem v;
    v.head.minimum = 0;
    v.head.maximum = 127;
    v.head.format = 10;
    v.head.bitPosition = 1;
    v.head.widthCode = 6;
    return v;
  }();
  return item;
}

// The item, the data offset and the change of a row field.
bool FieldItemOf(RowField field, Ptr32 event, SpecItem** item, uint32_t* offset, ListFieldChange* change) {
  static CustomValueType position = EventPositionType();
  static CustomValueType length = EventLengthType();
  static CustomValueType data1 = [] {
    CustomValueType t = EventData1Type();
    t.change = &EventData1Changed;
    return t;
  }();
  static CustomValueType velocity = VelocityType();
  static CustomValueType noteName = [] {
    CustomValueType t = NoteNameType();
    t.change = &EventData1Changed;
    return t;
  }();
  static CustomValueType tempo = [] {
    CustomValueType t = TempoType();
    t.inner.head.widthCode = 30;  // the 31 bits below the continuation bit
    return t;
  }();
  const bool note = (CellStatus(event) & 0xF0) == 0x90 || (CellStatus(event) & 0xF0) == 0x80;
  switch (field) {
    case RowField::kPosition:
      *item = position.spec(), *offset = 0, *change = {ListField::kPosition, 0, false};
      return true;
    case RowField::kLength:
    case RowField::kLaunchLength:
      *item = length.spec(), *offset = 0, *change = {ListField::kLength, 0, false};
      return true;
    case RowField::kTempo:
      *item = tempo.spec(), *offset = 2 * kEventCellSize, *change = {ListField::kTempo, 0, false};
      return true;
    case RowField::kChannel:
      *item = ChannelItem().spec(), *offset = 0, *change = {ListField::kByte, kValueChannel, false};
      return true;
    case RowField::kDrumKey:
      *item = noteName.spec(), *offset = 5, *change = {ListField::kByte, kValueData1, false};
      return true;
    case RowField::kData1:
      *item = data1.spec(), *offset = 5, *change = {ListField::kByte, kValueData1, false};
      return true;
    case RowField::kData2:
      *item = note ? velocity.spec() : ByteItem().spec(), *offset = 4,
      *change = {ListField::kByte, kValueVelocity, false};
      return true;
    case RowField::kProgramBank:
      // The program number; the bank display of the program field is the
      // track list's (not shown here yet).
      *item = ByteItem().spec(), *offset = 4, *change = {ListField::kProgram, 0, false};
      return true;
    default: return false;
  }
}

bool TakeFieldClickWith(EditorWindowPtr window, Ptr32 event, const RowFieldSpan& span, int column, SpecItem* item,
                        uint32_t offset, const ListFieldChange& change);

// The field under the column takes the click: its box starts at the
// field's first column (from the mouse and the clicked column) and spans
// its columns.
bool TakeFieldClick(EditorWindowPtr window, Ptr32 event, const RowFieldSpan& span, int column) {
  SpecItem* item = nullptr;
  uint32_t offset = 0;
  ListFieldChange change;
  if (!FieldItemOf(span.field, event, &item, &offset, &change)) return false;
  if (span.field == RowField::kTempo && CountEventCells(event) < 3) return false;
  return TakeFieldClickWith(window, event, span, column, item, offset, change);
}

// A data byte of a SysEx data cell takes the click as a typed byte of the
// SysEx: its data lies past the event's first cell, at the byte's offset
// into the event.
bool TakeDataByteClick(EditorWindowPtr window, Ptr32 sysex, Ptr32 cell, const RowFieldSpan& span, int column) {
  const int k = (span.first - kDataByteFirstColumn) / kDataByteColumns;
  if (k < 0 || k >= DataCellByteCount(cell)) return false;
  const uint32_t offset = cell - sysex + static_cast<uint32_t>(k);
  return TakeFieldClickWith(window, sysex, span, column, ByteItem().spec(), offset,
                            ListFieldChange{ListField::kTypedData, static_cast<int>(offset), false});
}

bool TakeFieldClickWith(EditorWindowPtr window, Ptr32 event, const RowFieldSpan& span, int column, SpecItem* item,
                        uint32_t offset, const ListFieldChange& change) {
  int cw = std::max<int>(Port().charWidth, 1);
  int x = Input().mouseX - Walk().x - (column - span.first) * cw;
  int y = Input().mouseY - Walk().y;
  int h = 1;
  // The field's box is its cells on the row, so that typed entry opens
  // over them (a box of the row's height, from the row's top, which also
  // keeps the box from being moved aside as for a field lower than the
  // text).  The row's measure leaves the font as the click had it.
  const int16_t font = Port().fontSizeIndex;
  RowBox row;
  const bool onRow = EventListRowBox(window, event, &row);
  if (font >= 0) SetFontSize(font);
  if (onRow) {
    cw = std::max(row.charWidth, 1);
    x = row.x + span.first * cw - Walk().x;
    y = row.y - Walk().y;
    h = row.h;
  }
  rowClick = RowClick{event, CellWord(event), CellData(event), offset, item, change};
  const bool boxBefore = TextEditBoxWindow() != nullptr;
  const bool took = ClickFieldAt(x, y, (span.last - span.first + 1) * cw, h, item, host::HostPtr(event + offset),
                                 &RowFieldChanged, -1);
  rowClick = RowClick{};
  // A double click opened typed entry on the field: its value comes when
  // the box closes.
  if (took && !boxBefore && TextEditBoxWindow())
    rowEntry = EntryOf(window, event, item, offset, change);
  return took;
}

// ---- rubber band ----------------------------------------------------------------------------

void TrackListRubberBand(EditorWindowPtr window) {
  const int before = CountSelected(WindowEvents(window));
  TrackRubberBand(&ListBandPass, static_cast<int32_t>(window));
  if (CountSelected(WindowEvents(window)) != before)
    PostChangeNotice(CN_SELECTION, window, WindowShownSequence(window), 0, 0, 0);
}

// The walk's box set to the row of `event` (the zoom of an opening editor
// and the rename box start there); false when the row is out of view.
bool WalkOnRow(EditorWindowPtr window, Ptr32 event, int firstColumn) {
  RowBox row;
  if (!EventListRowBox(window, event, &row)) return false;
  WalkContext& walk = Walk();
  walk.x = static_cast<int16_t>(row.x + firstColumn * row.charWidth);
  walk.y = static_cast<int16_t>(row.y);
  walk.w = static_cast<int16_t>(row.w - firstColumn * row.charWidth);
  walk.h = static_cast<int16_t>(row.h);
  return true;
}

// A double click in the kind column goes to the arrange's Launch opening
// first: an exact Launch shows its sequence in this window.
bool OfferLaunchDoubleClick(EditorWindowPtr window, Ptr32 event) {
  if (CellStatus(event) != kStatusLaunch) return false;
  const SavedWalkState saved = SaveWalkState();
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  WalkOnRow(window, event, 0);
  const bool taken = OpenLaunchEditor(event);
  SetCurrentEditorWindow(current);
  RestoreWalkState(saved);
  return taken;
}

// The text tool on a row: the arrange's rename of an exact Launch's
// sequence (other events have no name), its in-place box over the row's
// name column.
// The rename is asked without a current editor window, so that it places
// the box at the walk's point rather than where an arrange window would
// show the Launch.
void RenameRowEvent(EditorWindowPtr window, Ptr32 event, int32_t folder, int modifiers) {
  if (CellStatus(event) != kStatusLaunch) return;
  const SavedWalkState saved = SaveWalkState();
  const EditorWindowPtr current = CurrentEditorWindow();
  // The rename names the selected Launches: a click on one that is not
  // selected selects it (the others as a click leaves them).
  if (!IsCellSelected(event)) {
    SetCurrentEditorWindow(window);
    ClickSelectExtend(event, modifiers, false);
  }
  if (WalkOnRow(window, event, kKindColumnFirst)) {
    SetCurrentEditorWindow(0);
    RenameLaunchSequence(event, folder);
  }
  SetCurrentEditorWindow(current);
  RestoreWalkState(saved);
}

void SoloWhileHeld() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongHeaderRef header(song);
  const uint8_t playing = header.Playing();
  const uint8_t solo = header.Solo();
  header.SetSolo(1);
  ContinueFromPosition(0);
  WaitMouseUp();
  header.SetPlaying(playing);
  header.SetSolo(solo);
  if (!playing) PostEngineCommand(1);
}

}  // namespace

// One pass of the band: every row that the band meets now and did not
// before, or the other way round, flips its selected bit; the rows are
// drawn again with the band hidden.  The band's parameter is the window.
void ListBandPass(RubberBandState& band) {
  const EditorWindowPtr window = static_cast<EditorWindowPtr>(band.parameter);
  if (!IsEditorWindow(window)) return;
  const RowRange now = EventListRowsBetween(window, band.current.topLeft.y, band.current.bottomRight.y);
  const RowRange before = EventListRowsBetween(window, band.previous.topLeft.y, band.previous.bottomRight.y);
  const bool anyNow = now.first <= now.last, anyBefore = before.first <= before.last;
  if (!anyNow && !anyBefore) return;
  const int32_t from = anyNow && anyBefore ? std::min(now.first, before.first) : (anyNow ? now.first : before.first);
  const int32_t to = anyNow && anyBefore ? std::max(now.last, before.last) : (anyNow ? now.last : before.last);
  const Ptr32 events = WindowEvents(window);
  if (!events) return;
  const RowFilter filter = WindowRowFilter(window);
  bool changed = false;
  Ptr32 e = EventOfRow(events, from, filter);
  const CellSpan span = ListSpan(events);
  for (int32_t row = from; row <= to && e && !IsListEnd(span, e); ++row) {
    if (now.Holds(row) != before.Holds(row)) {
      SetCellSelected(e, !IsCellSelected(e));
      changed = true;
    }
    // On to the next shown event.
    do {
      e = NextEvent(span, e);
    } while (!IsListEnd(span, e) && KindHidden(filter.filter, CellStatus(e)));
  }
  if (!changed) return;
  DrawRubberBand();
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  RedrawListContent(kListDrawAll, true);
  SetCurrentEditorWindow(current);
  DrawRubberBand();
}


Ptr32 SysExOfDataCell(Ptr32 events, Ptr32 cell) {
  if (!events || !cell) return 0;
  const CellSpan span = ListSpan(events);
  if (!span.Holds(cell) || (cell - span.begin) % kEventCellSize != 0 || !IsContinuationWord(CellWord(cell)))
    return 0;
  Ptr32 owner = cell;
  while (owner >= span.begin + kEventCellSize && IsContinuationWord(CellWord(owner))) owner -= kEventCellSize;
  if (IsContinuationWord(CellWord(owner)) || IsEndWord(CellWord(owner))) return 0;
  return CellStatus(owner) == kStatusSysEx ? owner : 0;
}

int DataCellByteCount(Ptr32 cell) {
  const EventCellRef c(cell);
  const uint8_t sixth = c.Byte(kDataCellBytes - 1);
  return (sixth & 0x80) ? std::min<int>(sixth & 7, kDataCellBytes) : kDataCellBytes;
}

int DataCellFieldSpans(Ptr32 events, Ptr32 cell, RowFieldSpan* out, int capacity) {
  if (!out || !SysExOfDataCell(events, cell)) return 0;
  int n = 0;
  const int count = DataCellByteCount(cell);
  for (int k = 0; k < count && n < capacity; ++k) {
    const int first = kDataByteFirstColumn + kDataByteColumns * k;
    out[n++] = {RowField::kDataByte, first, first + kDataByteColumns - 1};
  }
  return n;
}

int RowFieldSpans(Ptr32 event, bool drums, RowFieldSpan* out, int capacity) {
  if (!IsEventFirstCell(event) || !out) return 0;
  int n = 0;
  auto add = [&](RowField f, int first, int last) {
    if (n < capacity) out[n++] = {f, first, last};
  };
  const uint8_t status = CellStatus(event);
  const uint8_t nibble = status & 0xF0;
  const uint8_t data1 = Data1OfWord(CellData(event));
  add(RowField::kPosition, 0, 13);
  add(RowField::kKind, kKindColumnFirst, kKindColumnLast);
  if (status == kStatusLaunch) {
    add(RowField::kLaunchLength, 33, 47);
    return n;
  }
  if (IsTempoEvent(event)) {
    add(RowField::kTempo, 22, 30);
    return n;
  }
  const bool note = nibble == 0x90 || nibble == 0x80;
  if (drums && (note || nibble == kStatusTempo)) {
    add(RowField::kDrumKey, 14, 28);
    add(RowField::kData2, 29, 32);
    if (note) add(RowField::kLength, 33, 47);
    return n;
  }
  // The channel's number stands right-aligned in columns 22 to 24.
  if (status != kStatusSysEx) add(RowField::kChannel, 22, 24);
  if (nibble == 0xC0) {
    if (!(data1 & 0x40)) add(RowField::kProgramBank, 27, 41);
  } else if (nibble != 0xD0) {
    add(RowField::kData1, 25, 28);
  }
  if (nibble != 0xC0) add(RowField::kData2, 29, 32);
  const uint8_t kind = data1 & 0x7F;
  if (note || (nibble == 0x70 && (kind == 64 || kind == 65 || kind == 66))) add(RowField::kLength, 33, 47);
  return n;
}

RowField RowFieldAtColumn(Ptr32 event, int column, bool drums) {
  RowFieldSpan spans[8];
  const int n = RowFieldSpans(event, drums, spans, 8);
  for (int k = 0; k < n; ++k)
    if (column >= spans[k].first && column <= spans[k].last) return spans[k].field;
  return RowField::kNone;
}

bool StartRowFieldEntry(EditorWindowPtr window, Ptr32 event, RowField field) {
  if (!IsEditorWindow(window) || !IsEventFirstCell(event)) return false;
  RowFieldSpan spans[8];
  const int n = RowFieldSpans(event, WindowShowsDrums(window), spans, 8);
  const RowFieldSpan* span = nullptr;
  for (int k = 0; k < n && !span; ++k)
    if (spans[k].field == field) span = &spans[k];
  SpecItem* item = nullptr;
  uint32_t offset = 0;
  ListFieldChange change;
  RowBox box;
  if (!span || !FieldItemOf(field, event, &item, &offset, &change) || !EventListRowBox(window, event, &box))
    return false;
  if (field == RowField::kTempo && CountEventCells(event) < 3) return false;
  const SavedWalkState saved = SaveWalkState();
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  Walk().currentWindow = window;
  EnterFieldContext(item, host::HostPtr(event + offset), box.x + span->first * box.charWidth, box.y,
                    (span->last - span->first + 1) * box.charWidth, box.h, &RowFieldChanged);
  const int font = ListFontOfWindow(window);
  Walk().fontIndex = static_cast<uint8_t>(font);
  SetFontSize(font);
  PrepareCurrentField(item);
  const bool opened = StartFieldEntry();
  if (opened) rowEntry = EntryOf(window, event, item, offset, change);
  SetCurrentEditorWindow(current);
  RestoreWalkState(saved);
  return opened;
}

bool WindowShowsDrums(EditorWindowPtr window) {
  if (!IsEditorWindow(window) || !(EditorWindowRef(window).Type() & kSequenceWindowBit)) return false;
  Ptr32 header = GetSeqPtr(WindowShownSequence(window));
  if (!header || header == NullObjectOf(CurrentSong())) return false;
  const Ptr32 object = GetEnvObject(SequenceRef(header).Instrument());
  return object && EnvObjectRef(object).Type() == kObjectTypeMapped;
}

void SelectAndPreviewRow(EditorWindowPtr window, Ptr32 event, int column, int modifiers) {
  if (!IsEditorWindow(window) || !IsEventFirstCell(event)) return;
  EventListWindowRef(window).SetClicked(CellWord(event), CellData(event));
  const bool down = (Input().buttons & (kButtonLeft | kButtonRight | kButtonMiddle)) != 0;
  const bool flagged = down && column >= kKindColumnFirst && column <= kKindColumnLast;
  // The selection works on the current window's list.
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  ClickSelectExtend(event, modifiers, flagged);
  SetCurrentEditorWindow(current);
  if (!IsCellSelected(event) || CurrentTool() == kToolSolo) return;
  PlaySequenceEvent(event, WindowShownSequence(window), flagged ? kPreviewUntilRelease : 0);
}

int ClickEventRow(EditorWindowPtr window, Ptr32 event, int column, int modifiers) {
  if (!IsEditorWindow(window) || !event) return 0;
  const Ptr32 events = WindowEvents(window);
  if (!events || !ListSpan(events).Holds(event)) return 0;
  FinishRecordSequence();
  SaveCatch(window);
  const uint8_t tool = CurrentTool();
  const bool first = IsEventFirstCell(event);
  const bool kindColumn = column >= kKindColumnFirst && column <= kKindColumnLast;
  if (tool == kToolEraser || tool == kToolText || tool == kToolSolo || tool == kToolMute) {
    const int took = first && kindColumn ? ListStatusClick(window, event, modifiers) : 0;
    RestoreCatch(window);
    return took;
  }
  SetCatch(window, false);
  int took = 0;
  if (first) {
    SelectAndPreviewRow(window, event, column, modifiers);
    RowFieldSpan spans[8];
    const int n = RowFieldSpans(event, WindowShowsDrums(window), spans, 8);
    for (int k = 0; k < n && !took; ++k) {
      if (column < spans[k].first || column > spans[k].last) continue;
      took = spans[k].field == RowField::kKind ? ListStatusClick(window, event, modifiers)
                                               : (TakeFieldClick(window, event, spans[k], column) ? 1 : 0);
      break;
    }
  } else if (const Ptr32 sysex = SysExOfDataCell(events, event)) {
    // The SysEx is the event the byte belongs to: selected as a click on
    // its row selects, not played (the field lies past its first cell).
    EventListWindowRef(window).SetClicked(CellWord(sysex), CellData(sysex));
    const EditorWindowPtr current = CurrentEditorWindow();
    SetCurrentEditorWindow(window);
    ClickSelectExtend(sysex, modifiers, false);
    SetCurrentEditorWindow(current);
    RowFieldSpan spans[kDataCellBytes];
    const int n = DataCellFieldSpans(events, event, spans, kDataCellBytes);
    for (int k = 0; k < n && !took; ++k) {
      if (column < spans[k].first || column > spans[k].last) continue;
      took = TakeDataByteClick(window, sysex, event, spans[k], column) ? 1 : 0;
    }
  }
  RestoreCatch(window);
  return took;
}

int ListStatusClick(EditorWindowPtr window, Ptr32 event, int modifiers) {
  if (!IsEditorWindow(window) || !IsEventFirstCell(event)) return 0;
  const uint8_t tool = CurrentTool();
  if (Input().clickCount == 2 && !(modifiers & kModShift) && OfferLaunchDoubleClick(window, event)) return 1;
  if (tool != kToolSolo && tool != kToolLength) TrackListRubberBand(window);
  const int32_t sequence = WindowShownSequence(window);
  switch (tool) {
    case kToolPointer:
      if ((modifiers & (kModAlt | kModCtrl)) == (kModAlt | kModCtrl)) EditorCommonHooksTable().scoreSelectEqual(0);
      else if (modifiers & kModAlt) EditorCommonHooksTable().scoreSelectEqual(1);
      break;
    case kToolEraser:
      DeleteClickedEvent(event, sequence);
      break;
    case kToolText:
      RenameRowEvent(window, event, sequence, modifiers);
      break;
    case kToolSolo:
      SoloWhileHeld();
      break;
    case kToolPencil:
      DuplicateOrCreateNote();
      break;
    case kToolMute:
      ToggleMute(event, sequence, true);
      break;
    default:
      break;
  }
  WaitMouseUp();
  return 1;
}

int ListContentClick(EditorWindowPtr window, int modifiers) {
  if (!IsEditorWindow(window)) return 0;
  FinishRecordSequence();
  const Ptr32 events = WindowEvents(window);
  if (!(modifiers & kModShift) && events && DeselectAll(events) > 0)
    PostChangeNotice(CN_SELECTION, window, WindowShownSequence(window), 0, 0, 0);
  if (Input().clickCount == 2) FlushMouse();
  const uint8_t tool = CurrentTool();
  if (tool == kToolPencil) {
    // One undoable step, as the filter buttons' insert is (a folder gets
    // no insert, so no step either).
    const int32_t item = WindowShownSequence(window);
    if (WindowSongList(window) != kSequenceList || !IsFolder(item)) {
      SetUndoName("Create Event");
      MakeListUndo(item);
    }
    InsertDefaultEvent(kPositionBar1);
  } else if (tool == kToolPointer) {
    TrackListRubberBand(window);
  }
  return 1;
}

int KindFilterChanged(int32_t newValue, int32_t oldValue, int32_t) {
  const EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return 0;
  const int16_t bits = static_cast<int16_t>((newValue ^ oldValue) & 0x7FFF);
  KindFilterClick(window, bits, static_cast<int16_t>(oldValue), GetModifierKeys());
  return 1;
}

int CatchSwitchClicked(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 0;
  EventListWindowRef w(window);
  SetCatch(window, !(w.CatchAndLink() & kListCatch));
  const bool down = (Input().buttons & kButtonLeft) != 0;
  if (down && (GetModifierKeys() & (kModShift | kModCtrl)) == (kModShift | kModCtrl)) {
    SetCatch(window, false);
    ShowAboutAlert();
  }
  PostChangeNotice(CN_POSITION, window, 0, 0, 0, 0);
  return 1;
}

int CycleLinkBits(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 0;
  EventListWindowRef w(window);
  const uint8_t byte = w.CatchAndLink();
  if ((byte & kListLinkSelection) && (byte & kListLinkPlaying))
    w.SetCatchAndLink(static_cast<uint8_t>(byte & ~kListLinkSelection));
  return 1;
}

}  // namespace orvandel
