/*
 * Runs a recording pass from start to placed takes and chooses the object that MIDI thru plays.
 * RecordCommand and ToggleRecording go through PrepareRecording, which fills the sequence pool,
 * publishes the take settings and only then raises the recording flag. StopRecording lowers the
 * flag, closes the last take with NewTakeSequence and lets TakeRecording empty the pool, where
 * PlaceTake names, finishes and places each sequence as a Launch in the record folder. The thru
 * parameters chosen by SelectThruObject live in one shared state and are copied into those
 * Launches. Whatever the engine reads during a pass is changed between dirty() and an EndSongEdit
 * call, and addresses are fetched again after steps that may move song memory.
 */
#include "engine/recording.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_commands.h"
#include "engine/engine_flags.h"
#include "engine/engine_window_hooks.h"
#include "engine/locate.h"
#include "engine/midi_input_parser.h"
#include "engine/patch_names.h"
#include "engine/record_area.h"
#include "engine/recording_services.h"
#include "engine/sequencer_input.h"
#include "engine/transport_operations.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "platform/editor_window_record.h"
#include "platform/interface_hooks.h"
#include "platform/window_hooks.h"
#include "platform/window_types.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/event_selection.h"
#include "song/launch_flattening.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/parameter_block.h"
#include "song/quantize.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/slot_pool.h"
#include "song/song_block.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr char kNoFolderAtTake[] = "[3][No Recording Folder|specified!][ABORT]";
constexpr char kNoTrackAtTake[] = "[3][No Recording Track|specified!][ABORT]";
constexpr char kNoTrackAtStart[] = "[1][No Recording Track|specified][Cancel]";
constexpr char kOtherFolderShown[] = "[2][Caution!|Top Window is NOT|the current recording folder!][Abort|Record]";
constexpr char kUndefinedTrack[] = "[1][Undefined Recording Track][EXIT]";
constexpr char kNoLaunch[] = "[3][Couldn't create Launch!][ABORT]";
constexpr char kThruOffLocked[] = "[1][Can't send 'ThruOff'|during Reorganisation!][EXIT]";
constexpr char kUndoRecording[] = "Recording";

// The same six bytes a fresh RecordingState starts with, so settings that fall back to neutral
// before any other choice count as unchanged. Byte 3 (0x86) has bit 7 set, as SelectThruObject
// requires.
constexpr uint8_t kNeutralParameters[6] = {0x00, 0x00, 0x06, 0x86, 0x00, 0x00};
constexpr uint32_t kShownThruParameters = 18;  // in the record settings (header +108)
constexpr uint8_t kAnnounceEmptyPasses = 0x10;  // +309
constexpr uint8_t kKeepControllerStreams = 0x40;  // +309
constexpr int32_t kHighestStartPosition = 0x7F000000;
constexpr int kPoolLowMark = 3;

// One instance serves the whole program. `remembered` is refilled at the start of TakeRecording
// and read by PlaceTake; the thru parameters are written under the edit lock because the input
// node reads them.
struct RecordingState {
  bool recordCommandUsed = false;
  bool takeInProgress = false;
  RememberedRecordLaunch remembered;
  uint8_t thruParameters[6] = {0x00, 0x00, 0x06, 0x86, 0x00, 0x00};
  int32_t thruObject = 0;
  int selectThruCalls = 0;
};

RecordingState& R() {
  static RecordingState state;
  return state;
}

SongPtr Song() { return CurrentSong(); }
SongHeaderRef Header() { return SongHeaderRef(CurrentSong()); }

// The folder header of a sequence number that is a folder of the current
// song, else 0.
Ptr32 FolderHeader(int32_t folder) {
  SongPtr song = Song();
  // Negative numbers are refused before the lookup, so callers may pass a header's "no folder"
  // value unchecked.
  if (!IsSong(song) || folder < 0) return 0;
  Ptr32 header = GetSeqPtr(folder);
  if (!header || header == NullObjectOf(song) || !SequenceRef(header).IsFolder()) return 0;
  return header;
}

// An environment object of the current song, 0 when the number names none.
Ptr32 ObjectOf(int32_t number) {
  SongPtr song = Song();
  if (!IsSong(song) || number < 0) return 0;
  // The block check covers the object's type part, so callers may read the type at once; longer
  // parts need a check of their own, as GetTrackObjectName does for the cable.
  Ptr32 object = GetSongItem(song, kEnvObjectList, number);
  if (!object || object == NullObjectOf(song) || !InSongBlock(song, object, kObjectTypePart)) return 0;
  return object;
}

// The pool's changes on this side run under the edit lock, which keeps the
// tick (the pool's only claimer) out of the song.
template <typename F>
auto UnderLock(F f) {
  // `f` has to return a value, since its result is kept across the unlock; lambdas with nothing to
  // report return 0.
  dirty();
  auto r = f();
  EndSongEditQuiet();
  return r;
}

void RefillPoolLocked() {
  UnderLock([] {
    ClearMasterpointerPool();
    RefillMasterpointerPool();
    return 0;
  });
}

// The take settings every take the engine makes receives: the record
// sequence's parameter part with the record settings in their place.
void PublishTakeSettings() {
  SongPtr song = Song();
  Ptr32 pseq = PseqOf(song);
  if (!pseq || !InSongBlock(song, pseq, MSEQ)) return;
  uint8_t image[kTakeSettingsBytes];
  // The whole parameter part is copied first and the record settings laid over it; the other way
  // round the copy would overwrite them. The song's own sequence stays unchanged, as only the
  // local image is altered.
  std::memcpy(image, host::HostPtr(SequenceRef(pseq).Parameters()), kTakeSettingsBytes);
  std::memcpy(image + SequenceRef::kRecordSettingsInParameters, RecordSettings().data(), kRecordSettingsBytes);
  SetTakeSettings(image);
}

// Remembers name, instrument and word +64 of the first selected Launch of
// the folder on the record track.
void RememberRecordTrackLaunch(int32_t folder, int32_t track) {
  RememberedRecordLaunch& r = R().remembered;
  // Reset before the search, so that a folder without a matching Launch does not pass on the name
  // and object of an earlier take.
  r = RememberedRecordLaunch{};
  Ptr32 first = ItemEventList(kSequenceList, folder);
  if (!first) return;
  CellSpan span = ListSpan(first);
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
    LaunchRef launch = LaunchRef::IfLaunch(c);
    // A Launch counts only with at least three cells, selected and on the record track; one whose
    // sequence is gone is passed over below and the search goes on.
    if (!launch || CountEventCellsIn(span, c) < 3 || !IsCellSelected(c) || launch.Track() != track) continue;
    Ptr32 header = GetSeqPtr(launch.Sequence());
    if (!header || header == NullObjectOf(Song())) continue;
    SequenceRef seq(header);
    std::string name = seq.Name();
    // At most one byte less than the field is copied, which leaves its last byte as the reset set
    // it.
    std::memcpy(r.name, name.data(), std::min<size_t>(name.size(), sizeof r.name - 1));
    r.object = static_cast<int16_t>(launch.Instrument());
    r.word = static_cast<uint16_t>(seq.ScoreStyle());
    return;
  }
}

}  // namespace

// ---- Program-wide state ----

bool RecordCommandUsed() { return R().recordCommandUsed; }
void SetRecordCommandUsed(bool used) { R().recordCommandUsed = used; }
bool TakeInProgress() { return R().takeInProgress; }
const RememberedRecordLaunch& RememberedRecordTrackLaunch() { return R().remembered; }
// -1 matches no track: PlaceTake compares the remembered object only once the track's instrument
// is known to be 0 or more.
void ForgetRememberedRecordObject() { R().remembered.object = -1; }
int32_t ThruObject() { return R().thruObject; }
const uint8_t* ThruParameters() { return R().thruParameters; }
void ResetRecordingForTesting() {
  // The call count outlives the reset, so a caller can compare counts across it.
  int calls = R().selectThruCalls;
  R() = RecordingState{};
  R().selectThruCalls = calls;
}
int SelectThruCallCount() { return R().selectThruCalls; }

// ---- Track instruments ----

int16_t GetTrackInstrument(int32_t track, int32_t folder) {
  Ptr32 entry = GetTrackEntry(FolderHeader(folder), track);
  if (!entry) return kNoTrack;
  return TrackEntryRef(entry).Instrument();
}

// Gives three kinds of answer: kNoTrackChannel without a track, kNotAnInstrument when the object
// is missing or has no channel, else the channel byte. Only types 0 and 5 carry a channel; the
// mask drops the upper type bits, so a type byte of 0x25 counts as 5.
int16_t GetTrackChannelByte(int32_t track, int32_t folder) {
  int16_t number = GetTrackInstrument(track, folder);
  if (number == kNoTrack) return kNoTrackChannel;
  Ptr32 object = ObjectOf(number);
  if (!object) return kNotAnInstrument;
  int type = EnvObjectRef(object).Type() & 0x1F;
  if (type != 0 && type != 5) return kNotAnInstrument;
  return InstrumentPartRef(object).Channel();
}

int16_t StoreTrackInstrument(int32_t track, int32_t folder, int32_t object) {
  // A negative track means the record track, but the folder is still the caller's.
  if (track < 0) track = Header().RecordTrack();
  Ptr32 entry = GetTrackEntry(FolderHeader(folder), track);
  // Bit 15 would make the stored 16-bit number negative, which readers take for "no instrument";
  // -1, for example, is refused here.
  if (!entry || (object & 0x8000)) return kNoTrack;
  TrackEntryRef(entry).SetInstrument(static_cast<int16_t>(object));
  SetCompileNeeded(1);
  return 0;
}

int16_t GetRecordTrackInstrument() {
  if (!IsSong(Song())) return kNoTrack;
  return GetTrackInstrument(Header().RecordTrack(), Header().RecordFolder());
}

namespace {

// The name the object lists show for the object (an alias its target's),
// as 32 bytes with its flag character: at most 31 characters, the rest 0.
void CopyObjectDisplayName(Ptr32 object, char out[32]) {
  // Clearing all 32 bytes and copying at most 31 keeps the last one zero, so the result is always
  // terminated.
  std::memset(out, 0, 32);
  const char* name = EngineWindowHooksTable().objectDisplayName(object);
  std::memcpy(out, name, strnlen(name, 31));
}

}  // namespace

// `out` stays untouched when the track or its object is missing. PlaceTake relies on this and
// fills the buffer with the sequence's own name beforehand.
void GetTrackObjectName(int32_t track, int32_t folder, char out[32]) {
  int16_t number = GetTrackInstrument(track, folder);
  if (number == kNoTrack) return;
  Ptr32 object = ObjectOf(number);
  if (!object) return;
  EnvObjectRef o(object);
  int type = o.Type() & 0x1F;
  bool alias = o.NameField()[1] == '@';
  if (alias) {
    if (type != 0) {
      CopyObjectDisplayName(object, out);
      return;
    }
    uint8_t programHigh = static_cast<uint8_t>(InstrumentPartRef(object).Program() >> 8);
    SongPtr song = Song();
    EnvObjectRef common(object);
    int16_t fixed = common.FixedSize();
    // The cable lies directly behind the fixed part, so both the object's stated size and the song
    // block must reach fixed + kCableBytes before it is read. An alias failing this or the device
    // test below falls through to the rule for ordinary objects.
    if (!(programHigh & 0x80) && fixed > 0 && static_cast<uint32_t>(fixed) + kCableBytes <= common.Size() &&
        InSongBlock(song, object, static_cast<uint32_t>(fixed) + kCableBytes)) {
      Ptr32 device = ObjectOf(EnvCableRef(object + static_cast<uint32_t>(fixed)).Destination());
      if (device && (EnvObjectRef(device).Type() & 0x1F) == 18 && InSongBlock(song, device, Type18PartRef::kBytesThroughEntryNameLength)) {
        InstrumentPartRef part(object);
        const char* text = DefaultInstrumentName(number, part.Program(), part.Channel());
        // The shortest of the device's entry length, 31 and the text wins: with an entry length of
        // 40 and a text of 12 characters, 12 are copied to out[1] to out[12] and out[13] ends
        // them. out[0] keeps the caller's flag character. With 31 characters no end is written
        // here, which is why PlaceTake sets name[31] itself.
        size_t count = std::min<size_t>(Type18PartRef(device).EntryNameLength(), 31);
        count = std::min(count, std::strlen(text));
        std::memcpy(out + 1, text, count);
        if (count < 31) out[1 + count] = 0;
        return;
      }
    }
  }
  // This tests bit 7 of the low program byte, whereas the alias branch above tests bit 7 of the
  // high one.
  if (type != 0 || (InstrumentPartRef(object).Program() & 0x80)) {
    CopyObjectDisplayName(object, out);
    return;
  }
  ProgramName program = GetProgramName(number);
  std::memcpy(out, program.text, kPatchNameLength);
  out[kPatchNameLength] = 0;
}

// ---- MIDI thru ----

void ThruOffNow() {
  // The wait below is for the engine, whose tick the edit lock keeps out of the song, so the
  // request is refused while any lock is held. SelectThruObject checks the depth itself to avoid
  // this alert.
  if (EditLockDepth() > 0) {
    Alert(1, kThruOffLocked);
    return;
  }
  if (HeldNoteCount() <= 0) return;
  WindowHooksTable().pushCursor();
  InterfaceHooksTable().mouseButtons();
  WindowHooksTable().popCursor();
  PostEngineCommand(7);
  WaitEngineIdle();
}

void SelectThruFromRecordTrack() {
  // Counted here only; direct calls of SelectThruObject do not show in the count.
  ++R().selectThruCalls;
  SelectThruObject(-1);
}

void SelectThruObject(int32_t object) {
  SongPtr song = Song();
  if (!IsSong(song)) return;
  RecordingState& s = R();
  bool locked = EditLockDepth() > 0;
  bool none = false;
  // -1 asks for the record track's instrument. Without one, object 0 is selected and the thru
  // parameters stay as they were, since `none` skips their comparison.
  if (object == -1) {
    object = GetRecordTrackInstrument();
    if (object < 0) {
      object = 0;
      none = true;
    }
  }
  Ptr32 address = ObjectOf(object);
  uint8_t shown[6] = {};
  bool newParameters = false;
  if (!none) {
    std::memcpy(shown, RecordSettings().data() + kShownThruParameters, sizeof shown);
    // A parameter record always has bit 7 of its dynamics byte set (the
    // continuation bit of a Launch's fourth cell); settings without one
    // are neutral.
    if (!(shown[3] & 0x80)) std::memcpy(shown, kNeutralParameters, sizeof shown);
    if (address && EnvObjectRef(address).NoTranspose()) shown[1] = 0;
    if (std::memcmp(shown, s.thruParameters, sizeof shown) != 0) {
      // Held notes are ended before the new parameters are stored, while the old ones they were
      // started with still apply.
      if (!locked) ThruOffNow();
      newParameters = true;
    }
  }
  s.thruObject = object;
  SetRecordObjectNumber(object);
  // Both number and address are compared, because the header can hold an outdated address although
  // the number is the same.
  bool moved = Header().RecordInputObject() != address || CurrentInstrumentNumber() != object;
  if (moved && !locked) ThruOffNow();
  // The engine reads +122 and the input filter (+302, +303) only inside the
  // song: they are stored while it is kept out; so are the parameters the
  // input node plays thru events with.
  dirty();
  if (newParameters) std::memcpy(s.thruParameters, shown, sizeof shown);
  if (moved) {
    // +122 comes from the current instrument with the engine copies.
    SetCurrentInstrumentNumber(object);
    RefreshEngineCopies(song);
  }
  // Thru is off (bit 0 of the input filter's second byte) while the object
  // is the one the thru selection is compared with.
  SongHeaderRef thru(song);
  // Only bit 0 changes: from 0x04 a match with the no-thru object gives 0x05, and any other object
  // gives 0x04 again.
  uint8_t high = thru.ThruFilterByte();
  thru.SetThruFilterByte(static_cast<uint8_t>(object == thru.NoThruObject() ? high | 1 : high & ~1));
  EndSongEditQuiet();
}

// ---- Takes ----

void FinishTakeSequence(int32_t take) {
  Ptr32 header = GetSeqPtr(take);
  if (!header || header == NullObjectOf(Song())) return;
  // The order matters: notes are paired on the events as recorded, then redundant events are
  // thinned, and compacting comes last on what remains. `header` is not used after this, and
  // PlaceTake fetches the address anew as well.
  PairNoteOffs(take, SequenceRef(header).Length());
  if (!(Header().RecordOptions() & kKeepControllerStreams)) ThinRedundantEvents(take);
  CompactSeq(kSequenceList, take, false);
  EngineWindowHooksTable().assignTakeStyle(take);
}

void FinishRecordSequence() {
  // The record sequence is started before its number is read; a number of 0 or less means there is
  // nothing to finish.
  StartRecordSequence();
  int32_t n = RecordSequenceNumber();
  if (n > 0) FinishTakeSequence(n);
}

// Names the take, finishes it, then places a Launch for it. An empty take is deleted on the way
// and gets no Launch, so callers must not expect one for every call.
void PlaceTake(int32_t take, int32_t folder, int32_t track, int muted, int deselect) {
  if (take < 0) return;
  if (track <= 0) {
    Alert(1, kNoTrackAtTake);
    return;
  }
  Ptr32 header = GetSeqPtr(take);
  if (!header || header == NullObjectOf(Song())) return;
  int16_t instrument = GetTrackInstrument(track, folder);
  if (instrument < 0 || !ObjectOf(instrument)) {
    // This alert does not end the call: the take keeps its own name and is still placed, so the
    // recorded events are not lost.
    Alert(1, kUndefinedTrack);
  } else if (instrument == R().remembered.object) {
    // The track still has the instrument of the Launch remembered from before the takes, so the
    // new take carries on its name and score style.
    SequenceRef(header).SetName(R().remembered.name);
    SequenceRef(header).SetScoreStyle(static_cast<int16_t>(R().remembered.word));
  } else {
    char name[32];
    SequenceRef(header).CopyNameBytes(name);
    GetTrackObjectName(track, folder, name);
    name[31] = 0;
    SequenceRef(GetSeqPtr(take)).SetName(name);
  }
  FinishTakeSequence(take);
  if (DeleteSequenceIfEmpty(take)) return;
  Ptr32 folderHeader = FolderHeader(folder);
  if (!folderHeader) return;
  // Has to be set before PlaceSeqCopy. The folder's start is negated: a folder beginning at 3840
  // gives an offset of -3840.
  SetExtraPlacementOffset(-SequenceRef(folderHeader).AbsoluteStart());
  Ptr32 launch = PlaceSeqCopy(folder, take, track, -1, 0, true, 0);
  if (!launch) {
    Alert(1, kNoLaunch);
    return;
  }
  LaunchRef l(launch);
  for (uint32_t k = 0; k < 6; ++k) l.SetParameter(k, R().thruParameters[k]);
  l.SetDynamics(static_cast<uint8_t>(l.Dynamics() | 0x80));
  if (muted) l.SetMute(static_cast<uint8_t>(l.Mute() | 0x01));
  if (SequenceRef(GetSeqPtr(take)).PlayFlags67() & 0x02) l.SetFlags(static_cast<uint8_t>(l.Flags() | 0x02));
  // Kept as a distance from the list's start and added to a freshly fetched start below, so it
  // holds even if the list moves in between.
  uint32_t at = launch - ItemEventList(kSequenceList, folder);
  if (deselect) DeselectSeq(folder, false);
  SetCellSelected(ItemEventList(kSequenceList, folder) + at, true);
  // Quantizing can move events, hence the order is restored only afterwards. A value of 0 leaves
  // the take as played.
  if (SequenceRef(GetSeqPtr(take)).Quantize() != 0) QuantizeSequence(take, kOwnQuantizeValue, true);
  RestoreEventOrder(kSequenceList, folder);
  DeselectSeq(take, false);
}

// Returns how many sequences were claimed from the pool, including those PlaceTake deleted as
// empty or could not place.
int16_t TakeRecording(int muted) {
  CountTransportHook(&TransportHookCounts::takeRecording);
  // The takes belong to the song whose pool they came from (the idle poll
  // may run with another song current).
  CurrentSongScope scope(IsSong(PoolSong()) ? PoolSong() : CurrentSong());
  SongPtr song = Song();
  if (!IsSong(song)) return 0;
  SongHeaderRef h(song);
  int32_t folder = h.RecordFolder();
  int32_t recordTrack = h.RecordTrack();
  EndRecordSequence();
  if (folder < 0) {
    Alert(1, kNoFolderAtTake);
    return 0;
  }
  // Must come before the loop: PlaceTake selects each new Launch, and a search made later could
  // find one of those instead of the Launch selected before the pass.
  RememberRecordTrackLaunch(folder, recordTrack);
  int16_t count = 0;
  int32_t lastTake = -1;
  int32_t lastLaunchSequence = -1;
  for (;;) {
    int16_t track = 0;
    // The lock is held only while claiming; placing, which can show alerts, runs outside it.
    int32_t take = UnderLock([&] { return TakePooledMasterpointer(&track); });
    if (take < 0) break;
    PlaceTake(take, folder, track, muted, 0);
    ++count;
    lastTake = take;
    if (Ptr32 launch = LastPlacedLaunch(); launch && LaunchRef::IfLaunch(launch))
      lastLaunchSequence = LaunchRef(launch).Sequence();
  }
  if (UnderLock([] { return MasterpointerPoolLow(kPoolLowMark); })) RefillPoolLocked();
  if (count == 0) {
    // Without takes the folder is still announced as changed when the option bit is set and
    // recording restarts.
    if ((h.RecordOptions() & kAnnounceEmptyPasses) && h.RecordRestart()) PostChangeNotice(CN_EVENTS, 0, folder, 0, 0, 0);
    return 0;
  }
  // Set after the last early return and cleared at the end, so no path leaves it standing. It
  // covers both uperiodic() calls, and code run from them can ask TakeInProgress().
  R().takeInProgress = true;
  CompileArrangement();
  CropSeqsToBorders(folder);
  uperiodic();
  if (ParameterBoxHasLaunchParameters(folder)) NormalizeSequence(folder);
  // Only the record track's Launches are packed (with `needTwo`).
  int32_t packed = PackLaunches(kSequenceList, folder, true, false, true);
  // The packed sequence takes precedence over the last Launch placed, and lastTake serves when
  // neither is known: packed -1 with a last Launch of 12 stores 12.
  if (packed >= 0) lastLaunchSequence = packed;
  RefreshObjectsFromTracks(folder);
  SyncPlayTables();
  SongHeaderRef after(Song());
  after.SetLastChosenSequence(static_cast<uint32_t>(folder));
  after.SetLastLaunchSequence(static_cast<uint32_t>(lastLaunchSequence >= 0 ? lastLaunchSequence : lastTake));
  LoadSequenceParameterBox(folder, 0);
  PostChangeNotice(CN_EVENTS, 0, folder, 0, static_cast<uint32_t>(after.LastLaunchSequence()), 0);
  SongBlockRef(Song()).Display().SetRecvec(after.Recvec());
  uperiodic();
  R().takeInProgress = false;
  return count;
}

// ---- Passes ----

void OpenRecordUndo(int save) {
  // The take count is reset even when no undo is to be saved.
  SetTakeCount(0);
  if (!save || !IsSong(Song())) return;
  SetUndoName(kUndoRecording);
  MakeUndoSeq(kUndoFolder, Header().RecordFolder());
}

// Returns 0 when refused, 1 when a pass was started, and the standing flag without touching
// anything when one is already running. The take count and start position are set before the
// checks, so a refusal does not restore them.
int16_t PrepareRecording() {
  SongPtr song = Song();
  if (!IsSong(song)) return 0;
  SongHeaderRef h(song);
  if (h.Recording()) return h.Recording();
  SetTakeCount(0);
  int32_t position = h.Position();
  // Position 0 and positions from kHighestStartPosition upwards leave the earlier start position
  // in force.
  if (position > 0 && position < kHighestStartPosition) {
    SetRecordStartPosition(position);
    SetLastLocateTarget(position);
    SetRecordStartRequest(position);
  }
  EditorWindowPtr top = InterfaceHooksTable().topEditorWindow();
  if (top && EditorWindowType(top) == WT_ARRANGE && WindowShownSequence(top) != h.RecordFolder()) {
    // Answer 1 is the first button, Abort; any other answer goes on recording into the record
    // folder, not the shown one.
    if (Alert(1, kOtherFolderShown) == 1) return 0;
  }
  if (h.RecordFolder() < 0 || h.RecordTrack() <= 0) {
    Alert(1, kNoTrackAtStart);
    return 0;
  }
  // Pool and settings are made ready under one lock and before SetRecording(1), so the first tick
  // that sees the flag finds sequences to claim.
  dirty();
  ClearMasterpointerPool();
  RefillMasterpointerPool();
  PublishTakeSettings();
  EndSongEditQuiet();
  SongHeaderRef now(Song());
  SongBlockRef(Song()).Display().SetRecvec(now.Recvec());
  now.SetRecording(1);
  SetFirstRecordedShown(true);
  UpdateLocatorMarkers();
  StartRecordSequence();
  SyncPlayTables();
  return 1;
}

void StopRecording() {
  SongPtr song = Song();
  if (!IsSong(song)) return;
  ClearSysExRecording();
  SetFirstRecordedShown(false);
  SongHeaderRef h(song);
  int32_t folder = h.RecordFolder();
  if (h.Recording() && FolderHeader(folder)) {
    // The final position is noted and the flag lowered before the last take is closed, so nothing
    // further is recorded between closing it and collecting the takes.
    RaiseLatestRecordedPosition(h.Position());
    h.SetRecording(0);
    SyncPlayTables();
    dirty();
    NewTakeSequence(SongHeaderRef(Song()).Position());
    EndSongEdit();
    // TakeRecording refreshes the objects itself when it collected takes; only its 0 leaves that
    // to be done here.
    if (TakeRecording(0) == 0) RefreshObjectsFromTracks(folder);
    AdaptSeqSizeForSelection(folder);
    DropDuplicateNotices();
    // TakeRecording may just have refilled the pool; outside a pass it is kept empty.
    UnderLock([] {
      ClearMasterpointerPool();
      return 0;
    });
  }
  // Reached without a valid record folder too, so the flag is down whatever happened above.
  SongHeaderRef(Song()).SetRecording(0);
  UpdateLocatorMarkers();
}

void PunchOut() {
  CountTransportHook(&TransportHookCounts::punchOut);
  StopRecording();
  if (!R().recordCommandUsed && IsSong(Song())) MoveObjectToEnd(kTempoList, 0, false);
}

void ToggleRecording() {
  if (!IsSong(Song())) return;
  if (Header().Recording()) {
    PunchOut();
    return;
  }
  // Cleared before preparing, so the pass begins with an empty record area; the undo copy is made
  // only if the pass really started.
  ClearRecordArea();
  if (PrepareRecording()) OpenRecordUndo(1);
}

int32_t DefaultRecordStart() {
  SongHeaderRef h = Header();
  // A cycle counts only with its locators in order: with left at 9600 and right at 3840 the song
  // position is used instead.
  if (h.Cycle() && h.LeftLocator() <= h.RightLocator()) return h.LeftLocator();
  return h.Position();
}

void PlayFromLastPosition() {
  if (!IsSong(Song())) return;
  LocateSongPosition(RecordStartPosition(), 0);
  Header().SetPlaying(1);
}

// `repeat` 0 starts a pass, or restarts playback at the start position if one is running. With 1
// the selected Launches of the record folder are deleted first and recording begins again where
// they were.
void RecordCommand(int repeat) {
  SongPtr song = Song();
  if (!IsSong(song)) return;
  int32_t folder = Header().RecordFolder();
  // A record area left behind by another operation starts afresh.
  Ptr32 pseq = PseqOf(song);
  if (pseq && InSongBlock(song, pseq, MSEQ)) {
    CellSpan span = ListSpanIn(song, SequenceRef(pseq).Events());
    // The list's end marker and the header's Recvec must agree; if they differ, the area is
    // cleared and the folder's content announced as changed.
    if (ListEndMarker(span) != Header().Recvec()) {
      ClearRecordArea();
      PostChangeNotice(CN_SEQUENCE_CONTENT, 0, folder, 0, 0, 0);
    }
  }
  if (Header().Recording() && repeat == 0) {
    RefreshObjectsFromTracks(folder);
    SetFirstRecordedShown(true);
    if (Header().Playing() && !Header().Paused()) PlayFromLastPosition();
    return;
  }
  R().recordCommandUsed = true;
  if (!PrepareRecording()) return;
  if (repeat == 1) {
    // An empty take deletes no track: the arrange's delete of the current
    // track is held off while the selected Launches go.
    int32_t reported = EngineWindowHooksTable().deleteRecordFolderSelection(Header().RecordFolder());
    SetUndoName(kUndoRecording);
    // A negative report means the deletion gave no position, and the start position already set
    // stays.
    int32_t start = reported >= 0 ? reported : RecordStartPosition();
    SetRecordStartPosition(start);
    SetLastLocateTarget(start);
    SetRecordStartRequest(start);
    UpdateLocatorMarkers();
    PlayFromLastPosition();
    // 0 resets the take count only: a folder copy made now would already lack the deleted
    // Launches.
    OpenRecordUndo(0);
    return;
  }
  SongHeaderRef h = Header();
  // A transport that is running or set to a sync mode other than 0 is left alone; the pass then
  // joins it wherever it stands.
  if (!h.Running() && h.SyncMode() == 0) {
    int32_t start = DefaultRecordStart();
    // With punch on and no cycle, a start at or behind the window's end would record nothing. For
    // a window from 7680 to 11520, a start of 11520 goes back to 7680 while 11519 stays.
    if (h.Punch() && !h.Cycle() && start >= RecordWindowEnd()) start = RecordWindowStart();
    SetRecordStartPosition(0);
    LocateWithPreRoll(start);
    Header().SetPlaying(1);
  }
  OpenRecordUndo(1);
}

void RecordButton(bool held) {
  if (!held) {
    RecordCommand(0);
    return;
  }
  OpenRecordPopup();
}

void SetRecordTrack(int32_t track, int32_t folder) {
  SongPtr song = Song();
  if (!IsSong(song)) return;
  int32_t count = GetTrackCount(folder);
  // The inner maximum keeps the range valid for a folder without tracks: a count of 0 gives track
  // 1, and track 9 of 4 becomes 4.
  track = std::clamp<int32_t>(track, 1, std::max<int32_t>(count, 1));
  SongHeaderRef h(song);
  int32_t oldFolder = h.RecordFolder();
  int32_t oldTrack = h.RecordTrack();
  if (folder == oldFolder && track == oldTrack) return;
  bool restart = false;
  if (h.Recording()) {
    // Takes made so far are collected before the new folder is stored, since TakeRecording reads
    // the folder from the header. With restart the pass ends and a new one begins below; otherwise
    // it only cuts the take and goes on recording.
    if (h.RecordRestart()) {
      StopRecording();
      restart = true;
    } else {
      dirty();
      NewTakeSequence(SongHeaderRef(Song()).Position());
      EndSongEdit();
      TakeRecording(0);
    }
  }
  PostChangeNotice(CN_TRACK_INSTRUMENT, 0, oldFolder, 0, static_cast<uint32_t>(oldTrack), 0);
  PostChangeNotice(CN_TRACK_INSTRUMENT, 0, folder, 0, static_cast<uint32_t>(track), 0);
  // The engine reads the record track while a pass records: stored under
  // the edit lock.
  dirty();
  SongHeaderRef(Song()).SetRecordFolder(static_cast<int16_t>(folder));
  SongHeaderRef(Song()).SetRecordTrack(static_cast<int16_t>(track));
  EndSongEdit();
  // Called after the lock is released, since SelectThruObject skips ending held notes while this
  // side holds it.
  SelectThruFromRecordTrack();
  if (restart && PrepareRecording()) OpenRecordUndo(1);
}

}  // namespace orvandel
