/*
 * Turns the raw memory image of a song file back into a live song block, and writes such a block
 * out again. A load passes through LoadSongImage, which has the image checked, converted,
 * relocated and cleaned, or builds a new song in the same block when that fails; AttachLoadedSong
 * then hands the result to the engine. Most functions here work on the current song, so it must be
 * set before they run. The playing byte, sync mode, record settings and file version live in
 * file-level variables, which carry them from one step to the next. Saving runs the other way:
 * PrepareSongSave puts session state into the block, and WriteSong computes the length and writes
 * the bytes.
 */
#include "song/song_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"
#include "platform/window_hooks.h"
#include "song/arrangement_compile.h"
#include "song/change_queue.h"
#include "song/default_objects.h"
#include "song/documents.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/engine_hooks.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/open_songs.h"
#include "song/sequences.h"
#include "song/song_layout.h"
#include "song/song_load_hooks.h"
#include "song/song_memory.h"
#include "song/song_validation.h"
#include "song/track_tables.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr char kIllegalFormat[] = "[1][Read error!|Illegal format of file][Abort]";
constexpr char kNotASong[] = "[3][Read Error!|This is not a ^P song!][ABORT]";
constexpr char kTooOld[] = "[3][Sorry, too old Song format!][ABORT]";
constexpr char kConverted15[] = "[1][This song has been|converted to new 1.5 Format.][OK]";
constexpr char kConverted35[] =
    "[1][Song converted to 3.5 format.|Please note that 3.5 format songs cannot be opened with previous versions of "
    "^P][OK]";
constexpr char kNewerWarning[] =
    "[1][Warning! This song was|created by a newer version.|This may cause problems.|Please update your program][OK]";
constexpr char kTooNew[] =
    "[1][Sorry, can't load this song|because it is created|by a newer version.|Please update your program!][OK]";
constexpr char kDamagedStructure[] = "[3][Read Error!|The song file is damaged.][ABORT]";
constexpr char kRootNotFolder[] = "[3][Warning!|Song may be damaged][Exit]";
constexpr char kLoadError[] = "[1][Error when loading song][Exit]";
constexpr char kSwitched[] = "[1][Warning!|Switched to current song!][OK]";
constexpr char kCouldntSave1[] = "[1][Error! (1)|Couldn't save song!][Abort]";
constexpr char kCouldntSave2[] = "[1][Error! (2)|Couldn't save song!][Abort]";
constexpr char kMissingData[] = "[1][Warning!|Missing data added(1)][OK]";
constexpr char kMemoryProblem[] = "[1][Memory Allocation Problem. ][Exit]";
constexpr char kDidntUnbuild[] = "[3][Didn't unbuild_memory][EXIT]";

// Whatever an older image holds from +886 on moves up by 1002 bytes to +1888, which is where the
// root slots begin in the current layout.
constexpr uint32_t kFormat15Offset = 886;
constexpr uint32_t kFormat15MoveEnd = 1008;  // the move stops this far below the block end
constexpr uint32_t kPseqFileExtra = 248;     // pseq's header and 100 bytes more
constexpr int16_t kSamplePlayerObject = 32;

// One copy for the whole program: loading a song whose pseq carries settings overwrites it, and
// loading one without them leaves the previous values in force.
std::array<uint8_t, kRecordSettingsBytes> recordSettings = InitialRecordSettings();
SavedTransportState savedTransport;
int16_t loadedFileVersion = kSongFormatVersion;

// The record settings' fields 2 and 4 follow the sequence template.
void RecordSettingsFromTemplate() {
  Ptr32 t = SequenceTemplate();
  uint16_t a = static_cast<uint16_t>(SequenceRef(t).ScoreSetting());
  uint16_t b = static_cast<uint16_t>(SequenceRef(t).ScoreStyle());
  std::memcpy(&recordSettings[2], &a, 2);
  std::memcpy(&recordSettings[4], &b, 2);
}

// The version ladder; false (with its alert) when the image is refused.
bool ClimbVersionLadder(SongPtr song, bool* closeFile) {
  // Each step raises the version in the header, and the next step reads it again, so an old image
  // climbs through all of them: 601 becomes 603, then 1001 in ConvertTo15Format, then
  // kSongFormatVersion. Versions outside 601..1300 are refused before anything is changed.
  SongHeaderRef header(song);
  int16_t version = header.Version();
  if (version < kOldestSongVersion) {
    Alert(1, kTooOld);
    return false;
  }
  if (version > kNewestSongVersion) {
    Alert(1, kTooNew);
    return false;
  }
  if (version <= 602) {
    header.SetVersion(603);
    header.SetPreRoll(1);
  }
  if (header.Version() <= 1000) {
    if (!ConvertTo15Format()) {
      Alert(1, kIllegalFormat);
      return false;
    }
  }
  // Read again because the conversion above may just have raised it to 1001.
  version = header.Version();
  if (version < kSongFormatVersion) {
    header.SetVersion(kSongFormatVersion);
    Alert(1, kConverted35);
    *closeFile = true;
  } else if (version > 1250) {
    // Versions 1251 to 1300 still load, with a warning; those from kSongFormatVersion up to 1250
    // load silently.
    Alert(1, kNewerWarning);
  }
  return true;
}

// The checks of an image before it is taken; false with the alert shown.
// `fileBytes` grows by the bytes a conversion inserted.
bool CheckAndRelocate(SongPtr song, uint32_t size, uint32_t* fileBytes, bool* closeFile) {
  // A file that passes is longer than the 2032-byte fixed part, so the header fields read below
  // came from the file and not from leftover memory.
  if (*fileBytes <= kSmallestSongFile) {
    Alert(1, kIllegalFormat);
    return false;
  }
  SongHeaderRef header(song);
  // The version as the file held it (a big-endian file's bytes swapped).
  const uint16_t stored = static_cast<uint16_t>(header.Version());
  // Taken before the byte-order conversion and the version ladder, as both can change the field.
  // For example, version 1200 is 0x04B0; a big-endian file read here gives 0xB004, and swapping
  // the bytes restores 0x04B0.
  loadedFileVersion = header.Magic() == kSongMagicBigEndian
                          ? static_cast<int16_t>(static_cast<uint16_t>(stored << 8 | stored >> 8))
                          : static_cast<int16_t>(stored);
  if (header.Magic() == kSongMagicBigEndian) ConvertBigEndianSong(song, size);
  if (header.Magic() != kSongMagicValid) {
    Alert(1, kNotASong);
    return false;
  }
  // The self address tells where the block stood; 0 (no address) would
  // take every pointer of the file as it stands.
  if (header.SelfAddress() == 0 || header.RootSlotCount() != kRootSlotCount) {
    Alert(1, kDamagedStructure);
    return false;
  }
  // Only the 1.5 conversion changes the self address during the ladder, so a difference afterwards
  // means that 1002 bytes were inserted and the image is that much longer.
  uint32_t before = header.SelfAddress();
  if (!ClimbVersionLadder(song, closeFile)) return false;
  if (header.SelfAddress() != before) *fileBytes += kFormat15Gap;
  // recvec is an address of the writer's memory too.
  uint32_t delta = song - header.SelfAddress();
  // This must come before RelocateSong, which overwrites the self address the distance is computed
  // from and does not move this field itself. For example, an image written at 0x10000 and loaded
  // at 0x50000 moves by 0x40000; after a 1.5 conversion the self address is 0xFC16 and the
  // distance 0x403EA, which is 1002 more.
  header.SetRecvec(header.Recvec() + delta);
  RelocateSong();
  // RelocateSong returns nothing; when it gives up it leaves the self address unchanged, so this
  // comparison detects that. The soundness check follows relocation because only then do the
  // pointers refer to this block.
  if (header.SelfAddress() != song || !SongImageSound(song, *fileBytes)) {
    Alert(1, kDamagedStructure);
    return false;
  }
  return true;
}

// Step 4 of a load: what must not survive a reload, and the defaults.
void TakeLoadedSong(SongPtr song) {
  SongBlockRef block(song);
  SequenceRef nullObject(block.NullObject());
  nullObject.SetTrackTableLength(0);
  nullObject.SetCompileFlags(0);
  Ptr32 pseq = block.Pseq();
  // The saved settings are copied out before InitSequence is given pseq. Fields 2 and 4 are then
  // replaced from the sequence template, so the file's values for these two do not count.
  if (SequenceRef(pseq).RecordSettingsFlag() != 0) {
    std::memcpy(recordSettings.data(), host::HostPtr(SequenceRef(pseq).RecordSettings()), kRecordSettingsBytes);
    RecordSettingsFromTemplate();
  }
  InitSequence(pseq);
  ClearRecordArea();
  RefreshEngineCopies(song);
  SongHeaderRef header(song);
  // The playing byte and sync mode are set aside for AttachLoadedSong and then zeroed, so the song
  // stands still while it is being completed. With the no-restart preference the saved playing
  // byte is 0 and the song stays stopped after attaching.
  savedTransport.playing = Preferences().NoRestartAfterLoad() ? 0 : header.Playing();
  savedTransport.syncMode = header.SyncMode();
  header.SetSyncMode(0);
  header.SetRecording(0);
  header.SetRunning(0);
  header.SetPlaying(0);
  EngineHooksTable().updateLocatorMarkers();
  // Copied after the transport bytes were cleared, so the display header shows a stopped song too.
  CopyStateToDisplayBlock();
  EditorHooksTable().createDefaultStyles();
  EnsureSongTempoList();
  CreateDefaultObjects();
  int32_t rootNumber = SongHeaderRef(song).RootFolder();
  Ptr32 root = GetSeqPtr(rootNumber);
  // A root sequence without the folder flag is reported but does not refuse the song: the flag is
  // set and loading goes on. The NullObject is excluded so that it is never turned into a folder.
  if (root && root != NullObjectOf(song) && !SequenceRef(root).IsFolder()) {
    Alert(1, kRootNotFolder);
    SequenceRef(root).SetFlags(static_cast<uint16_t>(SequenceRef(root).Flags() | kSeqFlagFolder));
  }
  AddMissingLaunchData(rootNumber);
  GetFirstTempo();
  ClearNullObjectEvents();
}

}  // namespace

std::array<uint8_t, kRecordSettingsBytes>& RecordSettings() { return recordSettings; }
std::array<uint8_t, kRecordSettingsBytes> InitialRecordSettings() {
  std::array<uint8_t, kRecordSettingsBytes> bytes{};
  // Little-endian bytes of 0xFFF2, which is -14 as a signed 16-bit value.
  bytes[0] = 0xF2;  // i16 -14
  bytes[1] = 0xFF;
  bytes[15] = bytes[16] = bytes[17] = 0xFF;
  bytes[20] = 0x06;
  bytes[21] = 0x86;
  return bytes;
}
SavedTransportState SavedTransport() { return savedTransport; }

void RelocateSong() {
  SongPtr song = CurrentSong();
  if (!song) return;
  SongBlockRef block(song);
  SongHeaderRef header = block.Header();
  // Cleared even when the block did not move, since this happens before the early returns.
  block.Display().SetRecvec(0);
  Ptr32 self = header.SelfAddress();
  if (self == song) return;
  // The block's own address is adopted and no pointer moves. CheckAndRelocate refuses a file with
  // this value before it gets here.
  if (self == 0) {
    header.SetSelfAddress(song);
    return;
  }
  if (header.RootSlotCount() != kRootSlotCount) {
    Alert(1, "[3][Wrong Version!][ABORT]");
    return;
  }
  // Unsigned wraparound makes a move to a lower address work as well: from 0x3000 to 0x1000 the
  // distance is 0xFFFFE000, and a slot of 0x3800 becomes 0x1800.
  uint32_t delta = song - self;  // modulo 2^32, as the addresses are
  header.SetSelfAddress(song);
  // All 36 slots move without a null test, including those of the NullObject (34) and pseq (35).
  // They must move before the walk below, which takes its end from the NullObject's slot.
  for (uint32_t k = 0; k < kRootSlotCount; ++k) block.SetRootSlot(k, block.RootSlot(k) + delta);
  // The masterpointers end at the NullObject; a NullObject address outside
  // the block bounds the walk at the block end instead.
  Ptr32 end = NullObjectOf(song);
  if (end < block.Masterpointers() || end > BlockEndOf(song)) end = BlockEndOf(song);
  // The test on the whole slot keeps the walk from touching a partial slot at the end.
  for (Ptr32 at = block.Masterpointers(); at + kSlotBytes <= end; at += kSlotBytes) {
    ListSlotRef slot(at);
    uint32_t v = slot.Item();
    // A zero slot stays zero; adding the distance would turn an empty entry into a bogus address.
    if (v) slot.SetItem(v + delta);
  }
}

bool ConvertTo15Format() {
  SongPtr song = CurrentSong();
  if (!song) return false;
  SongHeaderRef header(song);
  if (header.Version() > 1000) return false;
  Ptr32 blockEnd = header.BlockEnd();
  // The block must span at least 886 + 1008 + 1002 = 2896 bytes. This also keeps the subtraction
  // for the moved length from wrapping below zero.
  if (blockEnd < song || blockEnd - song < kFormat15Offset + kFormat15MoveEnd + kFormat15Gap) return false;
  header.SetVersion(1001);
  uint32_t moved = blockEnd - kFormat15MoveEnd - (song + kFormat15Offset);
  // Source and destination can overlap, hence memmove. With the block end at +10000, 8106 bytes
  // move from +886..+8991 to +1888..+9993, which stays 6 bytes below the block end.
  std::memmove(host::HostPtr(song + kFormat15Offset + kFormat15Gap), host::HostPtr(song + kFormat15Offset), moved);
  std::memset(host::HostPtr(song + kFormat15Offset), 0, kFormat15Gap);
  // Nothing is relocated here. The lowered address makes the later relocation distance 1002
  // larger, which accounts for the shifted contents.
  header.SetSelfAddress(header.SelfAddress() - kFormat15Gap);
  Alert(1, kConverted15);
  return true;
}

LoadResult LoadSongImage(Ptr32 block, uint32_t size, LoadMode mode, uint32_t fileBytes) {
  savedTransport = SavedTransportState{};
  // The engine is given no song before the block is altered; AttachLoadedSong gives it the
  // finished one.
  EngineHooksTable().topSong(0);
  SetCurrentSong(block);
  // Fewer than 2032 + 64 = 2096 bytes cannot hold the fixed part and the end gap. This return
  // comes before dirty(), so it needs no EndSongEdit.
  if (!block || size < kSongFixedPartBytes + kBlockEndGap) {
    SetCurrentSong(0);
    return LoadResult::kRefused;
  }
  MarkSongBusy(block);
  // Replaces whatever the file held in this field. ConvertTo15Format measures its room by it, and
  // NewSong needs it set.
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  dirty();
  if (fileBytes == 0 || fileBytes > size) fileBytes = size;
  // An open counts as refused until every check has passed, so each failure falls into the
  // new-song branch below.
  LoadResult result = mode == LoadMode::kNew ? LoadResult::kNewSong : LoadResult::kRefused;
  loadedFileVersion = kSongFormatVersion;
  bool closeFile = false;
  if (mode == LoadMode::kOpen) {
    if (CheckAndRelocate(block, size, &fileBytes, &closeFile)) {
      TakeLoadedSong(block);
      result = LoadResult::kLoaded;
    }
  }
  if (result != LoadResult::kLoaded) {
    // CheckAndRelocate may already have stored the version of the refused file.
    loadedFileVersion = kSongFormatVersion;
    // A new song in place of whatever the block held; the busy byte and
    // the block end are kept for NewSong.
    uint8_t busy = ReadBusyByte(block);
    SongHeaderRef(block).ClearBelowBusy();
    WriteBusyByte(block, busy);
    SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
    InitNewSongInBlock();
    WindowHooksTable().setCurrentScreenset(1);
  }
  AddOpenSong(block);
  SongHeaderRef header(block);
  if (IsSong(block)) {
    if (header.Setting349() == 0) header.SetSetting349(1);
    header.SetLastChosenSequence(0);
    header.SetLastLaunchSequence(0);
    EnsureSamplePlayerTrack();
    // An untitled document (no folder) has no file name: the song keeps its
    // own name.  A refused file leaves an untitled new song, named as any
    // new document is, not after the file it is not.
    Document* active = ActiveDocument();
    if (active && result == LoadResult::kRefused) {
      CloseDocFile(active);
      SetUniqueDocumentName(active, kUntitledDocumentName, true);
    }
    if (active && active->folder[0]) SetSongNameFromFile(active->name);
    // Both positions start from the saved one, which PrepareSongSave wrote into the file or the
    // new song's defaults supplied.
    header.SetPosition(header.SavedPosition());
    header.SetTransportPosition(header.SavedPosition());
    header.SetEngineFlags(static_cast<uint8_t>(header.EngineFlags() | 0x01));
    header.SetField302(0);
    header.SetTransportFlags(static_cast<uint8_t>(header.TransportFlags() | 0x02));
    if (active) {
      active->opened = 1;
      if (closeFile) CloseDocFile(active);
    }
    EditorHooksTable().afterSongLoadScore();
    SetFillIndex(0);
    SetCompileNeeded(2);
  }
  // Closes the edit begun by dirty() above; loaded, new and refused songs all reach it.
  EndSongEdit();
  return result;
}

int16_t LoadedFileVersion() { return loadedFileVersion; }

int AttachLoadedSong() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) {
    Alert(1, kLoadError);
    return 1;
  }
  // The engine receives the song while it is still stopped; the playing byte and sync mode go back
  // only after the record input is drained and the root instruments are resent.
  EngineHooksTable().topSong(song);
  DrainRecordInput();
  Delay(20);
  ResendRootInstruments();
  if (savedTransport.playing) Delay(20);
  SongHeaderRef header(song);
  header.SetPlaying(savedTransport.playing);
  header.SetSyncMode(savedTransport.syncMode);
  // The load cleared the running byte; a paused song gets it back here.
  if (header.Paused()) header.SetRunning(1);
  // The fill index is kept across the two tempo calls, so attaching leaves it as it was.
  uint16_t fill = FillIndex();
  MarkTempoChanged();
  CheckTempoList();
  SetFillIndex(fill);
  return 0;
}

int32_t PrepareSongSave(Document*, int32_t) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  SongHeaderRef header(song);
  // A song saved while playing reopens at bar 1, not at the place it happened to have reached.
  header.SetSavedPosition(header.Playing() ? kPositionBar1 : header.Position());
  WindowHooksTable().saveScreenset();
  header.SetScreenset(static_cast<int16_t>(WindowHooksTable().currentScreenset()));
  Ptr32 pseq = PseqOf(song);
  // The settings are stored only if pseq, through the end of that field, lies inside the block;
  // otherwise the copy would write over foreign memory.
  if (InSongBlock(song, pseq, SequenceRef::kBytesThroughRecordSettings))
    std::memcpy(host::HostPtr(SequenceRef(pseq).RecordSettings()), recordSettings.data(), kRecordSettingsBytes);
  header.SetModified(0);
  return 0;
}

uint32_t SongFileLength(SongPtr song) {
  if (!IsSong(song) || !SongLayoutSound(song)) return 0;
  // Computed in 64 bits: a recvec below the block wraps to a huge value and is rejected by the
  // INT32_MAX test. For example, recvec at +5000 gives 5100, and pseq at +4900 gives 5148, so 5148
  // is returned.
  uint64_t length = uint64_t{RecvecOf(song)} - song + kFileSizeExtra;
  Ptr32 pseq = PseqOf(song);
  if (pseq >= song) length = std::max<uint64_t>(length, uint64_t{pseq} - song + kPseqFileExtra);
  if (length <= kSmallestSongFile || length > INT32_MAX) return 0;
  return static_cast<uint32_t>(length);
}

int32_t WriteSong(Document* document, int32_t) {
  if (!document || !document->songHandle) return 1;
  SongPtr previous = CurrentSong();
  SongPtr song = HandleData(document->songHandle);
  // The document's song becomes current for the duration of the save; every return after this
  // point puts the previous song back.
  if (song != previous) {
    SetCurrentSong(song);
    Alert(1, kSwitched);
  }
  if (!IsSong(song) || !SongLayoutSound(song)) {
    Alert(1, kCouldntSave1);
    SetCurrentSong(previous);
    return 1;
  }
  uint64_t plain = uint64_t{RecvecOf(song)} - song + kFileSizeExtra;
  uint32_t length = SongFileLength(song);
  if (length == 0) {
    Alert(1, kCouldntSave2);
    SetCurrentSong(previous);
    return 1;
  }
  // The length exceeds the plain one only when pseq's end lies beyond recvec + 100 and raised it.
  if (length > plain) Alert(1, kMissingData);
  // The bytes from the record area's end cell on are free space: written
  // as zeros, so a file never carries what the memory happened to hold.
  uint32_t used = RecvecOf(song) + kEventCellSize - song;
  std::vector<uint8_t> tail;
  if (length > used) tail.assign(length - used, 0);
  // The file is made of two writes: the block's bytes up to the end cell, then the zero tail for
  // the remainder.
  uint32_t fromBlock = std::min(length, used);
  // Keeps the write from reading past the memory the document's handle owns.
  if (GetHandleSize(document->songHandle) < fromBlock) {
    Alert(1, kMemoryProblem);
    SetCurrentSong(previous);
    return 1;
  }
  int32_t result = 0;
  host::DWORD written = 0;
  if (!host::WriteFile(document->file, host::HostPtr(song), fromBlock, &written, nullptr)) {
    result = static_cast<int32_t>(host::GetLastError());
  } else if (written != fromBlock) {
    result = kDocShortWrite;
  } else if (!tail.empty()) {
    written = 0;
    if (!host::WriteFile(document->file, tail.data(), static_cast<host::DWORD>(tail.size()), &written, nullptr)) {
      result = static_cast<int32_t>(host::GetLastError());
    } else if (written != tail.size()) {
      result = kDocShortWrite;
    }
  }
  if (result == 0) {
    SetSongNameFromFile(document->name);
    // The folder is emptied only after a successful write, so a failed save loses nothing from
    // memory. It is skipped when the song was not the current one before the call.
    if (!Preferences().KeepTrashOnSave() && song == previous) {
      CompileArrangement();
      MakeUndo(kUndoNothing, 0, 0);  // the undo step goes: it names what is no longer there
      EmptyFolder(0, true, true, false);
    }
  }
  SetCurrentSong(previous);
  return result;
}

void unbuild_memory() {
  SongPtr song = CurrentSong();
  // The address is checked before the magic is read through it. The released magic set below makes
  // a second release of the same block fail this test and raise the alert.
  if (song && host::InSpace(song, 4) && SongHeaderRef(song).Magic() == kSongMagicValid) {
    EditorHooksTable().freeAllScoreCaches();
    // Only the active song is in the engine's hands: the sequencer is stopped and idle before the
    // block is marked busy and taken away from it.
    if (song == ActiveSong()) {
      EngineHooksTable().stopSequencer(false);
      Delay(4);
      EngineHooksTable().waitEngineIdle();
      MarkSongBusy(song);
      Delay(4);
      EngineHooksTable().topSong(0);
    }
    RemoveOpenSong(song);
    SongHeaderRef(song).SetMagic(kSongMagicReleased);
  } else {
    Alert(1, kDidntUnbuild);
  }
  SetCurrentSong(0);
}

void ClearNullObjectEvents() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  Ptr32 nullObject = NullObjectOf(song);
  if (!InSongBlock(song, nullObject, MSEQ)) return;
  // Only cells of the NullObject's own item go: its end marker is looked for
  // below the first item above it.
  Ptr32 limit = ItemLimitIn(song, nullObject);
  int16_t sevstart = SequenceRef(nullObject).Sevstart();
  // Events cannot start inside the sequence's fixed part of MSEQ bytes; a smaller offset would
  // make the deletion cut into it.
  if (!limit || sevstart < static_cast<int16_t>(MSEQ)) return;
  Ptr32 events = nullObject + static_cast<uint32_t>(sevstart);
  // Finds the end marker and deletes everything between the first cell and it, so the marker
  // becomes the first cell. With the marker in the third cell, two cells go. If none is found
  // below the limit, nothing is deleted.
  for (Ptr32 cell = events; cell + kEventCellSize <= limit; cell += kEventCellSize) {
    if (!IsEndWord(CellWord(cell))) continue;
    if (cell > events) DeleteBytes(events, static_cast<int32_t>(cell - events));
    return;
  }
}

void EnsureSamplePlayerTrack() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  int32_t root = SongHeaderRef(song).RootFolder();
  Ptr32 folder = GetSeqPtr(root);
  if (!folder || folder == NullObjectOf(song)) return;
  int32_t tracks = TrackCount(folder);
  // Tracks are numbered from 1. The first one playing object 32 ends the search, so repeated loads
  // do not add another.
  for (int32_t k = 1; k <= tracks; ++k) {
    if (Ptr32 entry = GetTrackEntry(folder, k); entry && TrackEntryRef(entry).Instrument() == kSamplePlayerObject)
      return;
  }
  InsertTrack(root, -1, kSamplePlayerObject);
}

}  // namespace orvandel
