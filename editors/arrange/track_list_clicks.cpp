/*
 * Answers the clicks on the rows of a track list: select, drag, switch, icon and name. The clicked
 * row arrives as the tag of the walk context, and the folder comes from the current editor window.
 * Selecting goes through SelectTrack, which sets the song's record track and runs an update pass
 * that can overwrite the walk context, so handlers copy what they need from it first. A drag runs
 * its own mouse loop, and tracks and Launches change only after the release. The icon and name
 * handlers open popup lists in a borrowed field context and then restore the walk state.
 */
#include "editors/arrange/track_list_clicks.h"

#include <algorithm>

#include "editors/arrange/program_bank_field.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "engine/recording.h"
#include "engine/track_instrument_refresh.h"
#include "engine/windows/track_flag.h"
#include "forms/auto_scroll.h"
#include "forms/editor_frame.h"
#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/popup_list_window.h"
#include "forms/small_icons.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "media/windows/wave_player_window.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/popup_choice.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {

constexpr int32_t kTrackSelectFrom = 0xFF00;
constexpr int32_t kTrackSelectTo = 0x7F000000;
constexpr int kTrackProgramFieldWidth = 120;
constexpr int kTrackProgramFieldHeight = 16;
constexpr uint32_t kTrackDeleteCursor = 34;  // the crossed-out hand over the side column

// The frame now on the screen; row 0 means none. The box is kept because erasing must invert the
// very same pixels, which cannot be worked out again once the rows have moved.
struct TrackDragFrameBox {
  int32_t row = 0;
  int x = 0, y = 0, w = 0, h = 0;
};
TrackDragFrameBox& TrackFrame() {
  static TrackDragFrameBox frame;
  return frame;
}

// Gives -1 outside an editor window, which SelectTrack and PostRowTrackChange turn into the record
// folder, while the drag and the switch take it as nothing to do.
int32_t ClickedListFolder() {
  EditorWindowPtr window = CurrentEditorWindow();
  return IsEditorWindow(window) ? EditorWindowRef(window).Sequence() : -1;
}

// The object a row's track plays (-1 without one).
int32_t ClickedRowInstrument(int32_t folder, int32_t row) {
  Ptr32 header = folder >= 0 ? GetSeqPtr(folder) : 0;
  Ptr32 entry = header && SequenceRef(header).IsFolder() ? GetTrackEntry(header, row) : 0;
  return entry ? TrackEntryRef(entry).Instrument() : -1;
}

// Inverts each pixel of the border once: the sides leave out the corners, which a second inversion
// would put back. At height 16 the sides cover rows 1 to 14, and at height 1 only the top line is
// drawn.
void InvertTrackFrame(const TrackDragFrameBox& f) {
  if (f.w <= 0 || f.h <= 0) return;
  InvertBox(f.x, f.y, f.w, 1);
  if (f.h > 1) InvertBox(f.x, f.y + f.h - 1, f.w, 1);
  if (f.h > 2) {
    InvertBox(f.x, f.y + 1, 1, f.h - 2);
    if (f.w > 1) InvertBox(f.x + f.w - 1, f.y + 1, 1, f.h - 2);
  }
}

// Moves the Launches on track `from` to track `to`: all of them, or only
// the selected ones.
void RenumberDraggedLaunches(int32_t folder, int32_t from, int32_t to, bool all) {
  if (all) {
    RenumberTrack(folder, from, to, true);
    return;
  }
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return;
  const CellSpan span = ListSpan(list);
  // Launches hold the encoded track word, so the number is encoded once and compared in that form.
  const int16_t fromWord = TrackWord(from);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if ((CellStatus(c) & 0xF0) != kStatusLaunch || CountEventCellsIn(span, c) < 3) continue;
    LaunchRef launch(c);
    if (launch.TrackWord() == fromWord && IsCellSelected(c)) launch.SetTrack(to);
  }
  SetCompileNeeded(1);
}

}  // namespace

TrackListRequests& TrackListRequestLog() {
  static TrackListRequests log;
  return log;
}

// Makes the track the record track and, unless Ctrl is held, selects its events: those between the
// locators while the cycle is on, else those in a fixed wide range. A negative folder means the
// song's record folder, and the track is clamped, so track 12 of 8 selects 8.
void SelectTrack(int32_t track, int32_t folder, uint16_t modifiers) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  if (folder < 0) folder = SongHeaderRef(song).RecordFolder();
  const int32_t count = GetTrackCount(folder);
  if (count < 1) return;
  track = std::clamp<int32_t>(track, 1, count);
  SetRecordTrack(track, folder);
  if (!(modifiers & kModCtrl)) {
    SongHeaderRef header(song);
    int32_t from = kTrackSelectFrom, to = kTrackSelectTo;
    if (header.Cycle()) {
      Ptr32 seq = GetSeqPtr(folder);
      const int32_t start = seq ? SequenceRef(seq).AbsoluteStart() : 0;
      // Locators count from the start of the song, the range from the start of the folder: a left
      // locator at 5000 in a folder starting at 3840 gives 1160.
      from = header.LeftLocator() - start;
      to = header.RightLocator() - start;
    }
    SelectRange(folder, from, to, track, modifiers & kModShift, true);
  }
  uperiodic();
  ScrollTrackIntoView(track);
}

void PostRowTrackChange() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  const int32_t folder = ClickedListFolder();
  const int32_t track = SongHeaderRef(song).RecordTrack();
  PostTrackChange(CurrentEditorWindow(), folder >= 0 ? folder : SongHeaderRef(song).RecordFolder(), track);
}

// ---- the number column: select and drag ----

int ClickTrackNumber(SpecItem*, int, int, DataPtr) {
  // Copied first, because SelectTrack's update pass may leave another item in Walk().
  const int32_t row = Walk().tag;
  if (Input().clickCount != 2) SelectTrack(row, ClickedListFolder(), Input().modifiers);
  DragTrack(row);
  return 0;
}

int32_t TrackDragFrameRow() { return TrackFrame().row; }

// Moves the frame to a row, or just removes it for row 0. The record is cleared before the window
// is checked, so an early return leaves it saying that no frame is shown.
void DrawTrackDragFrame(int32_t row, bool erasePrevious) {
  TrackDragFrameBox& f = TrackFrame();
  if (erasePrevious && f.row > 0) InvertTrackFrame(f);
  f.row = 0;
  EditorWindowPtr window = CurrentEditorWindow();
  if (row < 1 || !IsEditorWindow(window)) return;
  f.row = row;
  f.x = ContentLeft(window);
  f.y = GetTrackRowTop(window, row);
  f.w = EditorFrameRef(window).TrackListWidth();
  f.h = ArrangeRowHeight(window);
  InvertTrackFrame(f);
}

// Follows the mouse until the release and answers the row dropped on, kTrackDropDelete left of the
// list, or kTrackDropNothing for the start row or no row. It changes no track itself; *folder is
// filled in on every path when given.
int32_t TrackDragLoop(int32_t row, int32_t* folder) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (folder) *folder = ClickedListFolder();
  if (!IsEditorWindow(window) || row < 1) return kTrackDropNothing;
  const int deleteEdge = ContentLeft(window) - kTrackDeleteMargin;
  int32_t under = row;
  bool deleting = false;
  TrackFrame() = TrackDragFrameBox{};
  DrawTrackDragFrame(under, false);
  // The capture lets this window go on receiving the mouse when the pointer leaves it during the
  // drag.
  host::HWND previous = BeginWindowCapture(Port().window);
  while (MouseButtons() != 0) {
    deleting = Input().mouseX < deleteEdge;
    SetCursorShape(deleting ? kTrackDeleteCursor : kCursorOpenHand);
    if (NeedAutoScroll(kAutoScrollNoHorizontal) != 0) {
      // The frame goes before the rows move under it.
      DrawTrackDragFrame(0, true);
      AutoScrollStep();
    }
    const int32_t now = GetTrackRowAtMouse();
    // Compared with the drawn row, not the last one seen, so that the frame comes back after a
    // scroll step took it away.
    if (now != TrackFrame().row) DrawTrackDragFrame(now, true);
    under = now;
    uperiodic();
  }
  EndMouseCapture(previous);
  // The position at the release counts, not that of the last pass, and the delete margin wins over
  // any row.
  deleting = Input().mouseX < deleteEdge;
  under = GetTrackRowAtMouse();
  DrawTrackDragFrame(0, true);
  SetCursorShape(kCursorArrow);
  if (deleting) return kTrackDropDelete;
  return under == row || under < 1 ? kTrackDropNothing : under;
}

// Inserts a track, moves the Launches and the entry over, then deletes the source. Moving 2 to 5
// inserts at 6, deletes 2 and returns 5; moving 5 to 2 inserts at 2, finds the source at 6 and
// returns 2. A copy keeps the source and takes only the selected Launches to the new track. The
// answer -1 means that no track was made.
int32_t MoveTrackToRow(int32_t folder, int32_t source, int32_t target, bool copy) {
  const int32_t count = GetTrackCount(folder);
  if (source < 1 || source > count || target < 1 || target == source) return -1;
  // A drop past the end counts as the last track, which may be the source itself, hence the second
  // test.
  target = std::min(target, count);
  if (target == source) return -1;
  int32_t made = -1;
  if (target > source) {
    // Down: the new track comes after the drop row unless a copy is made.
    made = InsertTrackAndShiftObjects(folder, copy ? target : target + 1);
    if (made < 1) return -1;
    RenumberDraggedLaunches(folder, source, made, !copy);
    CopyTrackEntry(GetSeqPtr(folder), source, GetSeqPtr(folder), made);
  } else {
    // Up: the new track stands at the drop row; the source is one lower.
    made = InsertTrackAndShiftObjects(folder, target);
    if (made < 1) return -1;
    ++source;
    CopyTrackEntry(GetSeqPtr(folder), source, GetSeqPtr(folder), made);
    RenumberDraggedLaunches(folder, source, made, !copy);
  }
  // Must come after the Launches have left the source track. The new number drops by one only when
  // the deleted track stood above it.
  if (!copy && DeleteTrackAndRenumber(folder, source) == 0 && made > source) --made;
  PostChangeNotice(CN_TRACKS, CurrentEditorWindow(), folder, 0, 0, 0);
  return made;
}

void DragTrack(int32_t row) {
  // Taken before the loop, during which Input() changes; Ctrl at the press or at the release makes
  // a copy.
  const uint16_t pressModifiers = Input().modifiers;
  int32_t folder = -1;
  const int32_t drop = TrackDragLoop(row, &folder);
  if (drop == kTrackDropNothing || folder < 0) return;
  if (drop == kTrackDropDelete) {
    DeleteTrackCommand();
    return;
  }
  const bool copy = ((pressModifiers | Input().modifiers) & kModCtrl) != 0;
  const int32_t made = MoveTrackToRow(folder, row, drop, copy);
  if (made < 1) return;
  RefreshObjectsFromTracks(folder);
  SyncPlayTables();
  SelectTrack(made, folder, kModCtrl);  // the record track, the selection kept
}

// ---- the switch ----

int ClickTrackSwitch(SpecItem*, int, int, DataPtr) {
  EditorWindowPtr window = CurrentEditorWindow();
  const int32_t folder = ClickedListFolder();
  if (folder < 0) return 0;
  int32_t track = Walk().tag;
  uint16_t modifiers = Input().modifiers;
  if (IsEditorWindow(window) && EditorWindowRef(window).Type() == WT_MIXER) {
    // In the mixer the switch acts on the mixer's current track (the one
    // its last strip click selected: the record track of its folder) as
    // the right button does: every track of the folder, or with Ctrl every
    // track that plays this track's instrument.
    SongPtr song = CurrentSong();
    // The record track is a number within the record folder, so it says nothing about a mixer that
    // shows another folder.
    if (!IsSong(song) || SongHeaderRef(song).RecordFolder() != folder) return 0;
    track = SongHeaderRef(song).RecordTrack();
    modifiers = static_cast<uint16_t>(kModRightButton | (modifiers & kModCtrl));
  }
  ToggleTrackFlag(modifiers, folder, track, window);
  // Held as pressed until the release; the row redraws from CN_TRACK.
  WaitMouseUpIdle();
  return 0;
}

// ---- the icon ----

namespace {

// The object's icon as a field: a 16-bit icon number (1 .. the last small
// icon) drawn as its icon, so that the popup list shows the icons.
void DrawIconValue(SpecItem*, int x, int y, DataPtr data) {
  if (!data) return;
  DrawSmallIcon(x, y, static_cast<int16_t>(data[0] | data[1] << 8), 0);
}
int32_t GetIconValue(SpecItem*, DataPtr data) {
  return data ? static_cast<int16_t>(data[0] | data[1] << 8) : 0;
}
void SetIconValue(SpecItem*, DataPtr data, int32_t value) {
  if (!data) return;
  const int32_t icon = std::clamp<int32_t>(value, 1, kSmallIconLast);
  data[0] = static_cast<uint8_t>(icon);
  data[1] = static_cast<uint8_t>(icon >> 8);
}
CustomValueType MakeIconType() {
  CustomValueType t;
  t.draw = &DrawIconValue;
  t.set = &SetIconValue;
  t.get = &GetIconValue;
  t.inner.head = ValueHead{SpecItem{kKindNumber}, 1, kSmallIconLast, 0, 0, 15};
  return t;
}
CustomValueType iconType = MakeIconType();

constexpr int kIconEntryHeight = 16;
constexpr int kIconListChars = 45;

}  // namespace

SpecItem* TrackIconFieldItem() { return iconType.spec(); }

int ClickTrackIcon(SpecItem*, int, int, DataPtr) {
  TrackListRequests& log = TrackListRequestLog();
  ++log.iconList;
  const int32_t object = ClickedRowInstrument(ClickedListFolder(), Walk().tag);
  log.object = object;
  SongPtr song = CurrentSong();
  Ptr32 address = object >= 0 && IsSong(song) ? GetEnvObject(object) : 0;
  // The list opens on an object of the song whose record holds the icon.
  if (address && address != NullObjectOf(song) && InSongBlock(song, address, EnvObjectRef::kBytesThroughIcon) &&
      !IsPopupListOpen()) {
    // Points into the object's record itself, so the list changes the icon in place.
    DataPtr icon = host::HostPtr(address + EnvObjectRef::IconOffset());
    const int x = Input().mouseX;
    const int y = Input().mouseY;
    const int width = kIconListChars * std::max<int>(FontMetricsOf(Walk().fontIndex).charWidth, 1);
    // EnterFieldContext replaces the walk state of the clicked row, which is put back once the
    // list call returns.
    const SavedWalkState saved = SaveWalkState();
    EnterFieldContext(iconType.spec(), icon, x, y, kSmallIconWidth, kIconEntryHeight, nullptr);
    RequestPopupListSize(width, kIconEntryHeight);
    OpenPopupList(iconType.spec(), x, y, icon);
    RestoreWalkState(saved);
  }
  PostRowTrackChange();
  return 0;
}

// ---- the name ----

int ClickInstrumentName(SpecItem*, int, int, DataPtr) {
  const int32_t folder = ClickedListFolder();
  const int32_t row = Walk().tag;
  const uint16_t modifiers = Input().modifiers;
  const int32_t object = ClickedRowInstrument(folder, row);
  // The selection's update pass walks other items: the name's box is kept
  // for the program field.
  const WalkContext clicked = Walk();
  // A double click opens instead of selecting; the first click of the pair has already come
  // through here as a single one and selected the row.
  if (Input().clickCount == 2) {
    if (object == kObjectWaveplayer) {
      WavePlayerCommand(0);
    } else {
      // ENTRY POINT: the object's own window at the mouse.
      ++TrackListRequestLog().openObject;
      TrackListRequestLog().object = object;
    }
    return 0;
  }
  SelectTrack(row, folder, modifiers);
  SongPtr song = CurrentSong();
  if (!(modifiers & kModCtrl) && IsSong(song))
    RefreshTrackInstrument(SongHeaderRef(song).RecordFolder(), SongHeaderRef(song).RecordTrack());
  if (Input().buttons == 0 || !IsClickHeld()) return 0;
  // Held: the program list of an instrument with a MIDI channel.
  if (object == kObjectWaveplayer || object < 0) return 0;
  Ptr32 address = GetEnvObject(object);
  if (!address || address == NullObjectOf(song) || !InSongBlock(song, address, InstrumentPartRef::kBytesThroughProgram))
    return 0;
  const uint8_t type = EnvObjectRef(address).Type();
  if (type != 0 && type != 5 && type != 18) return 0;
  InstrumentPartRef part(address);
  if (part.Channel() < 0) return 0;
  Walk() = clicked;
  // The popup rows look their names up through these two, so they must stand for this instrument
  // before the list opens.
  ProgramBankPort() = part.Port();
  ProgramBankObject() = object;
  DataPtr word = host::HostPtr(address + InstrumentPartRef::OffsetOf(InstrumentPartRef::Field::kProgram));
  // The press is held: the program field at the name's right end opens
  // its list at once.
  const int fieldX = clicked.x + clicked.w - kTrackProgramFieldWidth;
  const SavedWalkState saved = SaveWalkState();
  EnterFieldContext(ProgramBankItem(), word, fieldX, clicked.y, kTrackProgramFieldWidth, kTrackProgramFieldHeight,
                    nullptr);
  // A click in another program field may have left the mode at Bank, and the list would then work
  // on the bank bits.
  ProgramBankMode() = ProgramBankPart::Program;
  PopupListForObject(ProgramBankItem(), fieldX, clicked.y, word);
  RestoreWalkState(saved);
  return 0;
}

// ---- below the rows ----

int AppendTrackOnDoubleClick(SpecItem*, int, int, DataPtr) {
  // Only the second click of a series appends, so a triple click still adds one track.
  if (Input().clickCount != 2) return 0;
  AppendTrack();
  return 0;
}

}  // namespace orvandel
