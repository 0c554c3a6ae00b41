/*
 * Keeps the table of tracks that lies in a folder's block between its fixed header and its first
 * event. Lookups first check the table's length, so a damaged or missing folder counts as having
 * no tracks. Insertion and deletion shift the song's bytes inside an edit, then correct the two
 * sizes in the folder's header before the edit ends. Addresses are fetched again after each shift,
 * since the block may have moved. The trash and root folders are built from the same insertion.
 * Launches are not renumbered here; that is left to the caller.
 */
#include "song/track_tables.h"

#include <cstring>
#include <string>

#include "platform/alerts.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

// The table length when it is a whole number of entries inside the header.
int32_t SoundTableLength(Ptr32 folder) {
  // Zero is a valid answer, a folder without tracks, so a bad table has to answer -1.
  SongPtr song = CurrentSong();
  if (!folder || !InSongBlock(song, folder, MSEQ)) return -1;
  SequenceRef header(folder);
  int32_t length = header.TrackTableLength();
  int32_t sevstart = header.Sevstart();
  if (length < 0 || length % static_cast<int32_t>(kTrackEntrySize) != 0 ||
      static_cast<int32_t>(MSEQ) + length > sevstart)
    return -1;
  return length;
}

// The folder's header when it is a sound sequence of the current song.
Ptr32 FolderHeader(int32_t folder) {
  Ptr32 header = GetSeqPtr(folder);
  if (!header || header == NullObjectOf(CurrentSong()) || SoundTableLength(header) < 0) return 0;
  return header;
}

// Both sizes change by the same delta, which keeps the first event directly behind whatever
// follows the table. Call it inside the edit that moved the bytes.
void AddToHeader(Ptr32 address, int32_t delta) {
  SequenceRef header(address);
  header.SetSevstart(static_cast<int16_t>(header.Sevstart() + delta));
  header.SetTrackTableLength(static_cast<int16_t>(header.TrackTableLength() + delta));
}

// Appends a track (a copy of the last one, when there is one) and gives it
// the instrument.
bool AppendTrackWithInstrument(int32_t folder, int16_t instrument) {
  // InsertTrack uses the instrument only for a folder's first track; otherwise the copy brings the
  // last track's instrument, so it is set again below.
  int32_t track = InsertTrack(folder, -1, instrument);
  if (track < 0) return false;
  Ptr32 entry = GetTrackEntry(GetSeqPtr(folder), track);
  if (entry) TrackEntryRef(entry).SetInstrument(instrument);
  return true;
}

}  // namespace

int32_t TrackCount(Ptr32 folder) {
  int32_t length = SoundTableLength(folder);
  return length < 0 ? 0 : length / static_cast<int32_t>(kTrackEntrySize);
}

Ptr32 GetTrackEntry(Ptr32 folder, int32_t k) {
  if (k <= 0 || k > TrackCount(folder)) return 0;
  return SequenceRef(folder).Track(k).Address();
}

void CopyTrackEntry(Ptr32 folderA, int32_t k, Ptr32 folderB, int32_t j) {
  Ptr32 from = GetTrackEntry(folderA, k);
  Ptr32 to = GetTrackEntry(folderB, j);
  if (!from || !to) return;
  // The Launch count is not taken over from the source, even when both entries are the same one.
  std::memmove(host::HostPtr(to), host::HostPtr(from), kTrackEntrySize);
  TrackEntryRef(to).SetLaunchCount(0);
}

int32_t InsertTrack(int32_t folder, int32_t position, int16_t instrument) {
  Ptr32 header = FolderHeader(folder);
  if (!header) return -1;
  int32_t count = TrackCount(header);
  // With 3 tracks, positions -1, 0 and 4 all give track 4, while position 2 gives track 2 and the
  // old track 2 becomes track 3.
  bool append = position < 1 || position > count;
  int32_t number = append ? count + 1 : position;
  // Appending inserts at the table end and copies the last entry there;
  // inserting copies the entry that stood at the position.
  uint32_t offset = SequenceRef::TrackOffset(number);
  // Opens the edit; every path from here on has to reach EndSongEdit.
  dirty();
  if (InsertBytes(header + offset, static_cast<int32_t>(kTrackEntrySize)) != 0) {
    EndSongEdit();
    return -1;
  }
  header = GetSeqPtr(folder);
  Ptr32 entry = header + offset;
  if (count > 0) {
    // The gap is already open: when inserting, the entry that stood at the position now lies one
    // entry further on.
    Ptr32 source = append ? entry - kTrackEntrySize : entry + kTrackEntrySize;
    std::memmove(host::HostPtr(entry), host::HostPtr(source), kTrackEntrySize);
    TrackEntryRef copy(entry);
    copy.SetFlags3(static_cast<uint8_t>(copy.Flags3() & ~1u));
  } else {
    std::memset(host::HostPtr(entry), 0, kTrackEntrySize);
    TrackEntryRef first(entry);
    first.SetOne(1);
    first.SetInstrument(instrument);
    first.SetLaunchCount(1);
  }
  AddToHeader(header, static_cast<int32_t>(kTrackEntrySize));
  EndSongEdit();
  SyncPlayTables();
  return number;
}

int32_t DeleteTrack(int32_t folder, int32_t position) {
  Ptr32 header = FolderHeader(folder);
  // A missing folder counts 0 tracks too and ends in the same alert.
  int32_t count = TrackCount(header);
  if (count == 0) {
    Alert(1, "[3][Nothing to delete.|If you really want to delete|a track, you have to|create one first.][Cancel]");
    return -1;
  }
  if (position < 1 || position > count) position = count;
  if (SelectLaunchesOnTrack(folder, position) > 0) {
    // One pass of the periodic service shows the selection before the question.
    uperiodic();
    // Answer 2 is the OK button; any other answer deletes nothing but leaves the Launches
    // selected.
    if (Alert(1, "[3][There are Sequences in this|track!|Delete Track and Sequences?][Cancel|OK]") != 2) return -1;
    if (DeleteSelectedLaunches(folder) != 0) return -1;
    EditorHooksTable().loadSequenceParameterBox(folder, 0);
    // Deleting the Launches changed the song, so the header and the position are checked afresh.
    header = FolderHeader(folder);
    if (!header || position > TrackCount(header)) return -1;
  }
  dirty();
  Ptr32 entry = GetTrackEntry(header, position);
  if (DeleteBytes(entry, static_cast<int32_t>(kTrackEntrySize)) != 0) {
    EndSongEdit();
    return -1;
  }
  AddToHeader(GetSeqPtr(folder), -static_cast<int32_t>(kTrackEntrySize));
  EndSongEdit();
  // The number really deleted, which differs from the argument when that was out of range.
  return position;
}

void CreateTrashFolder() {
  if (SequenceSlotState(0) < kSlotFree) return;
  if (!GetOrCreateSequence(0)) return;
  InsertTrack(0, -1, 0);
  // Fetched only now, because inserting the track may have moved the block.
  Ptr32 header = GetSeqPtr(0);
  if (!header) return;
  SequenceRef trash(header);
  trash.SetFlags(trash.Flags() | kSeqFlagFolder);
  SetSeqName(header, " TRASH");
  trash.SetLength(kSeqLengthMax);
}

void CreateRootFolder() {
  int32_t folder = NewSequence();
  if (folder <= 0) return;
  Ptr32 header = GetSeqPtr(folder);
  SequenceRef(header).SetFlags(SequenceRef(header).Flags() | kSeqFlagFolder);
  std::string name = " SONG";
  name.resize(19, ' ');
  SetSeqName(header, name.c_str());
  SongHeaderRef(CurrentSong()).SetRootFolder(folder);
  // Cleared first, so that the loop's test sees only failures from these insertions.
  SetInsFailureFlag(0);
  int32_t object = 60;
  for (int i = 0; i < 17; ++i) {
    Ptr32 next = GetEnvObject(object + 4);
    // Steps to the next object but passes over one of type 18: from 60 it takes 64, or 68 when 64
    // has that type.
    object += next && EnvObjectRef(next).Type() == 18 ? 8 : 4;
    if (!AppendTrackWithInstrument(folder, static_cast<int16_t>(object)) || InsFailureFlag()) return;
  }
  Ptr32 zero = GetEnvObject(0);
  int16_t last = zero && EnvObjectRef(zero).Type() == 18 ? 4 : 0;
  if (!AppendTrackWithInstrument(folder, last)) return;
  // Pushes the track just appended from 18 to 19. The new track 18 starts as its copy, so the 0
  // passed here has no effect and the instrument is set afterwards.
  if (InsertTrack(folder, 18, 0) < 0) return;
  Ptr32 entry = GetTrackEntry(GetSeqPtr(folder), 18);
  if (entry) TrackEntryRef(entry).SetInstrument(32);
}

}  // namespace orvandel
