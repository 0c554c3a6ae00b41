/*
 * Turns the song's change notices into redraws, scrolls and sequence switches of an arrange
 * window. ArrangeUpdatePass walks the dispatch buffer; for each notice of the current song,
 * ArrangeReactionTo fills in a reaction without drawing, and ApplyArrangeReaction carries it out
 * in a fixed order. TrackToDraw and DrawnLaunches are shared state that narrows the next redraw,
 * so they are set right before it. A reaction can change the window's sequence, so the next notice
 * is judged against the window as it then stands. After the notices, the pass polls the record
 * track's instrument at intervals and draws the track meters.
 */
#include "editors/arrange/arrange_updates.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editors/arrange/arrange_parameter_box.h"
#include "editors/arrange/arrange_window.h"
#include "editors/arrange/launch_box_contents.h"
#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/track_list_drawing.h"
#include "editors/arrange/track_meters.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/draw_flags.h"
#include "editors/common/position_follow.h"
#include "editors/common/position_line.h"
#include "editors/common/ruler_drawing.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/common/window_sequences.h"
#include "editors/common/window_titles.h"
#include "engine/windows/track_mixer.h"
#include "forms/editor_frame.h"
#include "forms/scrolling.h"
#include "forms/text_edit_box.h"
#include "host/kernel/clock.h"
#include "host/kernel/files.h"
#include "host/kernel/handles.h"
#include "platform/alerts.h"
#include "platform/document_order.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/song_document_commands.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/documents.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/event_paste.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr int16_t kLocatorSubCode = 5;
constexpr uint16_t kCompileRedrawBit = 0x0008;
constexpr int kFoldersOnly = 1;
constexpr int kFoldersAndSequences = 3;
constexpr uint8_t kObjectTypeMask = 0x1F;
constexpr uint8_t kObjectTypeSamplePlayer = 21;
constexpr uint32_t kProgramFieldBit = 1u << 24;
constexpr uint32_t kFirstValueBit = 1u << 16;
constexpr uint32_t kSecondValueBit = 1u << 17;
// Bits 0, 1 and 8 are the low-half partners of bits 16, 17 and 24: each moves up by 16 in
// RefreshInstrumentDisplay before it is acted on.
constexpr uint32_t kDisplayChangeBits = (1u << 0) | (1u << 1) | (1u << 8) | (1u << 16) | (1u << 17) | (1u << 24);

// A negative value in a notice addresses any folder, so it counts as ours too.
bool Ours(EditorWindowRef w, NoticeRef n) { return n.value() < 0 || n.value() == w.Sequence(); }
bool Own(EditorWindowPtr window, NoticeRef n) { return n.window() == window; }

// The redraw after a selection: the named Launches, else every box
// (row backgrounds too when the notice's sub-code says the events changed).
uint16_t SelectionRedrawFlags(NoticeRef n) {
  if (n.first() != 0) return kNamedLaunchesFlags;
  return n.smallValue() == CN_EVENTS ? kContentRedrawFlags : kSelectedBoxesFlags;
}

// The link check: the sequence LinkTargetSeq chooses is shown when it is a
// folder or differs in kind from the in-place view.
int32_t LinkCheck(EditorWindowPtr window, NoticeRef n) {
  const int32_t target = LinkTargetSeq(window, n);
  // A target that is already shown answers 0, which lets the callers go on to their ordinary
  // redraw instead of switching.
  if (target <= 0 || target == EditorWindowRef(window).Sequence() || !GetSeqPtr(target)) return 0;
  const bool folder = IsFolder(target) != 0;
  const uint16_t inPlace = EditorWindowRef(window).ViewWord();
  // With a view word of 0 only folders pass; any other view word lets a plain sequence through as
  // well.
  if (folder || (inPlace != 0 && !folder)) return target;
  return 0;
}

bool PlayingWithCatch(EditorWindowRef w) {
  SongPtr song = CurrentSong();
  return song && SongHeaderRef(song).Playing() && (w.ViewByte(4) & kLinkCatch);
}

// The second half of the events row: the locator range for sub-code 5;
// otherwise, when ours, a content redraw and (unless own, and not while
// playing with catch) the first selected event into view; a negative
// value redraws the locator range too.
void EventsRest(EditorWindowPtr window, NoticeRef n, ArrangeReaction& r) {
  EditorWindowRef w(window);
  // Sub-code 5 ends here even when the notice is ours: neither the content nor the parameter box
  // is redrawn for it.
  if (n.smallValue() == kLocatorSubCode) {
    r.locatorRange = true;
    return;
  }
  if (Ours(w, n)) {
    r.contentRedraw = true;
    r.contentFlags = kContentRedrawFlags;
    r.parameterBox = true;
    // The window that posted the notice keeps its scroll position, so an edit made in it does not
    // shift the view under the user.
    if (!Own(window, n) && !PlayingWithCatch(w)) r.scrollToSelection = true;
  }
  if (n.value() < 0) r.locatorRange = true;
}

void FullRedraw(ArrangeReaction& r, uint16_t flags) {
  r.fullRedraw = true;
  r.fullFlags = flags;
}

// Whether a geometry notice concerns the window: its value is negative or
// the folder, or its first event is a Launch that plays the folder.
bool GeometryConcerns(EditorWindowRef w, NoticeRef n) {
  if (n.value() < 0 || n.value() == w.Sequence()) return true;
  LaunchRef launch = LaunchRef::IfLaunch(n.first());
  return launch && launch.Sequence() == w.Sequence();
}

void Geometry(EditorWindowRef w, NoticeRef n, ArrangeReaction& r, bool locator) {
  if (!GeometryConcerns(w, n)) return;
  // The or keeps a locator redraw that the caller has already asked for, as the interim geometry
  // case does before calling with false.
  r.locatorRange = r.locatorRange || locator;
  r.clearCachedWidth = true;
  FullRedraw(r, kGeometryRedrawFlags);
}

void TrackChange(EditorWindowRef w, NoticeRef n, ArrangeReaction& r) {
  // The instrument box is redrawn whichever folder the notice names; the track list only when the
  // folder is this window's or the value is negative.
  r.instrumentBox = true;
  if (n.value() < 0 || n.value() == w.Sequence()) {
    FullRedraw(r, kTrackListFlags);
    const uint32_t track = n.first();
    // The track must fit 16 signed bits: 40000 would turn into -25536 by the cast, so it becomes
    // -1, as does 0.
    r.track = track > 0 && track <= 0x7FFF ? static_cast<int16_t>(track) : -1;
  }
}

// The codes whose interim or final forms have a case of their own.
bool HasOwnCase(NoticeCode code) {
  // A form listed here keeps its full code in ArrangeReactionTo. The interim parameter forms are
  // listed so that they reach their empty case; reduced to the base code they would cause a full
  // redraw.
  switch (code) {
    case InterimForm(CN_SEQUENCE_CONTENT):
    case FinalForm(CN_SEQUENCE_CONTENT):
    case FinalForm(CN_OBJECT_GEOMETRY):
    case FinalForm(CN_SEQUENCE_PARAMS):
    case FinalForm(CN_OBJECT_PARAMS):
    case InterimForm(CN_OBJECT_GEOMETRY):
    case InterimForm(CN_SEQUENCE_PARAMS):
    case InterimForm(CN_OBJECT_PARAMS):
      return true;
    default:
      return false;
  }
}

}  // namespace

ArrangeReaction ArrangeReactionTo(EditorWindowPtr window, NoticeRef n) {
  ArrangeReaction r;
  EditorWindowRef w(window);
  SongPtr song = CurrentSong();
  // A notice about another song, or a window that is no longer a record, gets the empty reaction,
  // which leads to no drawing.
  if (!w.IsRecord() || !n || !song || n.song() != song) return r;
  NoticeCode code = n.code();
  // The remaining codes are handled alike in all their forms, so a form without its own case is
  // reduced to the base code.
  if (!HasOwnCase(code)) code = NoticeBaseCode(code);
  SongHeaderRef header(song);
  switch (code) {
    case CN_EVENTS:
    case CN_SEQUENCE_CONTENT:
      r.showSequence = LinkCheck(window, n);
      if (r.showSequence == 0) EventsRest(window, n, r);
      break;
    case InterimForm(CN_SEQUENCE_CONTENT):
      // No link check here: interim notices redraw the content but do not switch the window to
      // another sequence.
      if (Ours(w, n)) EventsRest(window, n, r);
      break;
    case FinalForm(CN_SEQUENCE_CONTENT):
      // The final form leaves our own folder alone, as the interim form handles that one. For a
      // foreign folder EventsRest can add nothing but the locator range of sub-code 5.
      if (!Ours(w, n)) {
        r.showSequence = LinkCheck(window, n);
        if (r.showSequence == 0) EventsRest(window, n, r);
      }
      break;
    case CN_EVENTS_REMOVED:
      // The removal may have taken the very sequence this window shows. The switch to the root
      // sequence is then applied before the full redraw, so the redraw finds a valid sequence.
      if (w.Sequence() < 0 || !GetSeqPtr(w.Sequence()) || CheckWindowSeq(w.Sequence()) != 0) {
        r.fallBack = true;
        FullRedraw(r, ArrangeDrawFlags());
      } else {
        EventsRest(window, n, r);
      }
      break;
    case CN_TRACKS:
      // Unlike most folder tests here, a negative value does not match.
      if (n.value() == w.Sequence()) {
        r.instrumentBox = true;
        r.clearCachedHeight = true;
        FullRedraw(r, kTracksRedrawFlags);
        r.restoreScroll = true;
      }
      break;
    case CN_LOCATORS:
    case CN_CYCLE:
    case CN_PUNCH:
      r.locatorRange = true;
      // A code other than 0 also tells ApplyArrangeReaction to hand the notice's two values on as
      // the old locators.
      r.locatorCode = code;
      break;
    case CN_BLINK:
      r.followWindow = !w.PositionLineShown();
      r.instrumentBox = header.Playing() && !TextEditBoxWindow();
      break;
    case CN_RECORD_AREA:
      r.recordedEvents = header.Recording() != 0;
      break;
    case CN_RECORD_DISPLAY:
      r.recordingTakes = true;
      break;
    case CN_SOLO:
    case CN_SYNC_MODE:
    case CN_RECORD_STATE:
    case CN_LOCATOR_RANGE:
      r.locatorRange = true;
      break;
    case CN_FILES_DROPPED:
      // Without the ownership test, each arrange window that gets the notice would paste the file
      // once more.
      r.pasteDroppedFile = Own(window, n);
      break;
    case CN_POSITION:
      // Catch alone is not enough to switch to the playing sequence: one of the two link bits must
      // be set as well.
      r.showPlaying = (w.ViewByte(4) & kLinkCatch) && (w.ViewByte(4) & (kLinkArrangeSelection | kLinkPlaying));
      r.follow = true;
      break;
    case CN_TEMPO_LIST:
    case CN_EVENT_SELECTION:
      if (Ours(w, n)) {
        r.contentRedraw = true;
        r.contentFlags = SelectionRedrawFlags(n);
        r.follow = true;
        r.parameterBox = true;
      }
      break;
    case CN_SEQUENCE_NAME:
      r.retitle = true;
      FullRedraw(r, kRetitleRedrawFlags);
      break;
    case CN_OBJECT_GEOMETRY:
    case FinalForm(CN_OBJECT_GEOMETRY):
      Geometry(w, n, r, true);
      break;
    case InterimForm(CN_OBJECT_GEOMETRY):
      r.locatorRange = true;
      // Up to this row height the boxes follow a geometry change while it goes on; with taller
      // rows only the locator range does, and the boxes wait for the final form.
      if (ArrangeRowHeight(window) <= kInterimGeometryRowHeight) Geometry(w, n, r, false);
      break;
    case CN_SEQUENCE_PARAMS:
    case FinalForm(CN_SEQUENCE_PARAMS):
      if (Ours(w, n)) FullRedraw(r, kSequenceParamsFlags);
      break;
    case CN_FULL_REDRAW:
      FullRedraw(r, kTrackListFlags);
      break;
    case CN_ARRANGEMENT_COMPILED:
      if (n.value() < 0 || n.value() == w.Sequence()) {
        r.locatorRange = true;
        // The window may hold no sequence or one whose slot is gone, so the compile flags are read
        // only after both tests.
        Ptr32 folder = w.Sequence() >= 0 ? GetSeqPtr(w.Sequence()) : 0;
        if (folder && (SequenceRef(folder).CompileFlags() & kCompileRedrawBit)) {
          r.contentRedraw = true;
          r.contentFlags = kContentRedrawFlags;
        }
      }
      break;
    case CN_LINK:
      if ((w.ViewByte(4) & kLinkArrangeSelection) && n.value() > 0 && n.value() != w.Sequence() &&
          IsFolder(n.value()))
        r.showSequence = n.value();
      break;
    case CN_OBJECT_PARAMS:
    case FinalForm(CN_OBJECT_PARAMS):
    case CN_OBJECT_NAME:
      r.instrumentBox = true;
      FullRedraw(r, kTrackListFlags);
      break;
    case CN_SIGNATURE:
      r.locatorRange = true;
      if (w.ViewByte(3) & 0x80) {
        r.contentRedraw = true;
        r.contentFlags = kContentRedrawFlags;
      }
      break;
    case CN_TRACK_INSTRUMENT:
      // The record track is scrolled into view only where the window shows the record folder,
      // since its number counts tracks of that folder.
      r.scrollRecordTrack = header.RecordFolder() == w.Sequence();
      TrackChange(w, n, r);
      break;
    case CN_TRACK:
      TrackChange(w, n, r);
      break;
    case CN_SELECTION:
      r.showSequence = LinkCheck(window, n);
      // When the link check switches the sequence, ShowSequence redraws the whole frame, so the
      // content redraw is left out.
      if (r.showSequence == 0 && Ours(w, n)) {
        r.scrollToSelection = !Own(window, n);
        r.contentRedraw = true;
        r.contentFlags = SelectionRedrawFlags(n);
        r.follow = true;
        r.parameterBox = true;
      }
      break;
    case InterimForm(CN_SEQUENCE_PARAMS):
    case InterimForm(CN_OBJECT_PARAMS):
    default:
      break;
  }
  return r;
}

namespace {

// The first selected event of the folder (and the named Launch's track)
// scrolled into view, with the test of the song position's follow.
void ScrollSelectionIntoView(EditorWindowPtr window, NoticeRef n) {
  EditorWindowRef w(window);
  // The notice's sequence is preferred when it exists; a negative, zero or stale value falls back
  // to the window's own.
  const int32_t sequence = n.value() > 0 && GetSeqPtr(n.value()) ? n.value() : w.Sequence();
  Ptr32 events = sequence >= 0 && GetSeqPtr(sequence) ? SeqEvents(sequence) : 0;
  if (events && CountSelected(events) > 0) {
    // Event positions count from the start of their sequence, so the window's start is added to
    // get a song position.
    const int32_t position = FirstSelectedPos(events) + WindowSeqStartOf(window);
    FrameRect box;
    GetContentRect(window, &box, 0);
    const int32_t x = SongPositionLineX(window, position);
    // Both sides of the test are measured from the window's box: content at 300 in a box at 100
    // gives left = 200, and with a width of 500 the visible range runs from 200 to 700 less the
    // right margin. A selection inside it causes no scroll.
    const int left = box.x - w.BoxX();
    if (x >= left + box.w - kFollowRightMargin || x < left) ScrollToPosition(window, SnapPosition(position, kFollowSnap));
  }
  // Vertical scrolling depends on the named Launch alone and happens even when no event is
  // selected.
  if (LaunchRef launch = LaunchRef::IfLaunch(n.first())) ScrollTrackIntoView(launch.Track());
}

void ShowSequence(EditorWindowPtr window, int32_t sequence) {
  LinkWindowToSeq(window, sequence, false);
  // The sequence is stored before the title and the redraw, which are given just the window and
  // would otherwise still work with the old one. Clearing the cached extent first keeps the old
  // sequence's size out of the redraw.
  EditorWindowRef(window).SetSequence(static_cast<int16_t>(sequence));
  ClearCachedExtent(window);
  UpdateWindowTitle(window);
  RedrawArrangeWithFlags(window, kFullFrameRedraw);
}

// The dropped-file spec's path: folder and name, each read within its field.
std::string DroppedPath(NoticeRef n) {
  const host::Addr32 spec = n.first();
  // The spec is a 2-byte field followed by two path fields of equal size. The whole length is
  // checked before either is read.
  constexpr uint32_t kSpecBytes = 2 + 2 * kDocumentPathBytes;
  if (!spec || !host::InSpace(spec, kSpecBytes)) return {};
  const char* folder = reinterpret_cast<const char*>(host::HostPtr(spec + 2));
  const char* name = reinterpret_cast<const char*>(host::HostPtr(spec + 2 + kDocumentPathBytes));
  // strnlen stops within the field, so a missing end mark cannot run on into the next one. The two
  // parts are joined as they stand, so any separator must come from the fields themselves.
  return std::string(folder, strnlen(folder, kDocumentPathBytes - 1)) +
         std::string(name, strnlen(name, kDocumentPathBytes - 1));
}

// The size of a file, or -1 when it cannot be opened.
int64_t FileSizeOf(const std::string& path) {
  host::HANDLE file =
      host::CreateFile(path.c_str(), host::GENERIC_READ, host::FILE_SHARE_READ, nullptr, host::OPEN_EXISTING, 0, 0);
  if (file == host::INVALID_HANDLE_VALUE) return -1;
  host::DWORD high = 0;
  const host::DWORD low = host::GetFileSize(file, &high);
  host::CloseHandle(file);
  // The halves are widened before joining, so a file of 4 GB or more (high 1, low 0 is 4294967296)
  // is not mistaken for a small one.
  return (int64_t{high} << 32) | low;
}

}  // namespace

int PasteDroppedFile(const char* path) {
  const std::string name = path ? path : "";
  const int64_t size = name.empty() ? -1 : FileSizeOf(name);
  // An empty path, a file that cannot be opened, an empty file and one over the limit all stop
  // here, before any memory is taken for the contents.
  if (size <= 0 || size > kMostDroppedFileBytes) {
    Alert(1, kDroppedFileAlert);
    return -1;
  }
  // From here on this function owns the handle, and each path below runs through the one
  // DisposeHandle.
  Handle data = NewHandle(0);
  if (!data) return -1;
  int result = -1;
  if (ReadWholeFile(data, name) == 0) {
    // The handle holds the file and a zero byte after it.
    const uint32_t bytes = GetHandleSize(data) > 0 ? GetHandleSize(data) - 1 : 0;
    // The extra zero is cut off so that the reader gets the file's exact length. The data pointer
    // is taken after the resize, because one taken earlier could be out of date.
    SetHandleSize(data, bytes);
    Ptr32 block = HandleData(data);
    // "MThd" is the tag that opens a standard MIDI file. The length test comes first so that a
    // file of under 4 bytes is not read past its end.
    const bool midi = bytes >= 4 && std::memcmp(host::HostPtr(block), "MThd", 4) == 0;
    const bool image = bytes >= 4 && IsSong(block);
    if (midi || image) {
      // Both readers give their own alerts on refusal.
      result = PasteMidiData(data);
    } else {
      Alert(1, kDroppedFileAlert);
    }
  } else {
    Alert(1, kDroppedFileAlert);
  }
  DisposeHandle(data);
  // Only a successful paste marks the document as changed; a refusal leaves it as it was.
  if (result == 0) SetDocChanged();
  return result;
}

// The order matters: the sequence is settled first, then the title and scrolling, then the
// redraws, so that these draw the final sequence at the final position. Following the song
// position comes after them.
void ApplyArrangeReaction(EditorWindowPtr window, NoticeRef n, const ArrangeReaction& r) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  SongPtr song = CurrentSong();
  if (r.showSequence > 0) ShowSequence(window, r.showSequence);
  if (r.fallBack) FallBackToRootSeq(window, true);
  if (r.retitle) UpdateWindowTitle(window);
  if (r.instrumentBox) RedrawInstrumentBox();
  if (r.scrollRecordTrack && song) ScrollTrackIntoView(SongHeaderRef(song).RecordTrack());
  if (r.scrollToSelection) ScrollSelectionIntoView(window, n);
  if (r.locatorRange) {
    const bool withOld = r.locatorCode != 0;
    // For locators, cycle and punch the notice carries the old values; for other causes code 0 and
    // two zeros are passed.
    DrawLocatorRange(r.locatorCode, withOld ? static_cast<int32_t>(n.first()) : 0,
                     withOld ? static_cast<int32_t>(n.second()) : 0);
  }
  // Both cached sizes are dropped before the redraws, which would otherwise work with the extent
  // from before the change.
  if (r.clearCachedWidth) w.SetCachedWidth(0);
  if (r.clearCachedHeight) w.SetCachedHeight(0);
  if (r.fullRedraw) {
    // The redraw has no track parameter; it learns of the track through this shared value.
    TrackToDraw() = r.track;
    RedrawArrangeWithFlags(window, r.fullFlags);
  }
  if (r.restoreScroll) RestoreScroll(window);
  if (r.contentRedraw) {
    if (r.contentFlags & kNamedLaunchesFlags) DrawnLaunches() = NamedLaunches{n.first(), n.second()};
    RedrawArrangeWithFlags(window, r.contentFlags);
    // Reset at once, so that the names do not limit a later redraw that has nothing to do with
    // this notice.
    DrawnLaunches() = NamedLaunches{};
    if (!w.PositionLineShown() && song) FollowSongPosition(window, SongHeaderRef(song).Position());
    RedrawArrangeParameterBox();
  } else if (r.parameterBox) {
    RedrawArrangeParameterBox();
  }
  if (r.showPlaying) {
    // The same distinction as in LinkCheck: plain sequences are considered only with a view word
    // other than 0.
    const int kinds = w.ViewWord() != 0 ? kFoldersAndSequences : kFoldersOnly;
    if (const int32_t playing = FindPlayingSeqOnTrack(window, false, kinds); playing > 0)
      ShowSequence(window, playing);
  }
  if (r.follow && song) FollowSongPosition(window, SongHeaderRef(song).Position());
  if (r.followWindow) FollowWindowPosition();
  if (r.recordedEvents) DrawRecordedEvents(n);
  if (r.recordingTakes) DrawRecordingTakes();
  // Pasting comes last because it changes the song and may put up an alert; the drawing for this
  // notice is finished by then.
  if (r.pasteDroppedFile) PasteDroppedFile(DroppedPath(n).c_str());
}

void ArrangeUpdatePass(EditorWindowPtr window) {
  if (!EditorWindowRef(window).IsRecord()) return;
  // The reactions work on the current window.
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  // The destructor puts the previous current window back on every way out, including the early
  // return after the notices.
  struct Restore {
    EditorWindowPtr window;
    ~Restore() { SetCurrentEditorWindow(window); }
  } restore{current};
  SongPtr song = CurrentSong();
  ForEachNotice(DispatchBuffer(), [&](NoticeRef n) {
    // Tested for each notice, since handling an earlier one may have ended the window's record.
    if (!EditorWindowRef(window).IsRecord() || n.song() != song) return;
    // The reaction is worked out just before it is applied and not collected in advance, so it
    // sees the sequence and view the previous notice left.
    ApplyArrangeReaction(window, n, ArrangeReactionTo(window, n));
  });
  if (!EditorWindowRef(window).IsRecord()) return;
  GetToolUnderMouse(window);
  if (ArrangeWindowState* state = ArrangeStateOf(window)) {
    const uint32_t now = host::GetTickCount();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000064 it is 356 milliseconds.
    if (now - state->lastRefreshTick >= kInstrumentRefreshMs) {
      state->lastRefreshTick = now;
      RefreshInstrumentDisplay();
    }
  }
  if (EditorWindowRef(window).IsRecord()) DrawTrackMeters(window);
}

// One flag shared by the whole program: RefreshInstrumentDisplay sets it when it finds a display
// change and does not clear it, so that is up to whoever reads it.
bool& ObjectDisplayChanged() {
  static bool changed = false;
  return changed;
}

// Polls the change word of the record track's input object and redraws just the parts whose bits
// are set. It works on the current editor window, which ArrangeUpdatePass has set beforehand.
void RefreshInstrumentDisplay() {
  EditorWindowPtr window = CurrentEditorWindow();
  EditorWindowRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !IsSong(song) || w.Type() != WT_ARRANGE) return;
  const host::Addr32 object = SongHeaderRef(song).RecordInputObject();
  // The object's address is checked as far as its type field before the type is read.
  if (!object || !host::InSpace(object, kObjectTypePart)) return;
  // The sample player keeps no display word: its box (whose value fields
  // are its volume and pan) is drawn again at every refresh.
  if ((EnvObjectRef(object).Type() & kObjectTypeMask) == kObjectTypeSamplePlayer) {
    RedrawInstrumentBox();
    return;
  }
  // An instrument's word lies at +128, a mapped instrument's at +4224: the
  // change word of their mixer area, there only when the record's fixed
  // part reaches past it (132 or 4228 bytes).
  const host::Addr32 area = MixerAreaOf(object);
  if (!area) return;
  MixerAreaRef mixer(area);
  uint32_t word = mixer.ChangeWord();
  if (!(word & kDisplayChangeBits)) return;
  // Runs only while the high half is empty; otherwise the low bits wait for a later refresh. A low
  // half of 0x0100 becomes the word 0x01000000, which is bit 24, and so leads to the track list
  // redraw below.
  if (word < 0x10000u) {
    // The low half moves up (taken by exchange, so a bit the engine sets
    // meanwhile stays for the next look).
    mixer.SetHigh(static_cast<uint16_t>(mixer.High() | mixer.TakeLow()));
    word = mixer.ChangeWord();
  }
  ObjectDisplayChanged() = true;
  if (word & kProgramFieldBit) {
    TrackToDraw() = SongHeaderRef(song).RecordTrack();
    RedrawArrangeWithFlags(window, kTrackListFlags);
  }
  // Either value bit redraws the same box, so both together cost one drawing.
  if (word & (kFirstValueBit | kSecondValueBit)) RedrawInstrumentBox();
}

}  // namespace orvandel
