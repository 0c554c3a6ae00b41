#include "song/song_block.h"

#include <cstring>

#include "engine/environment_objects.h"
#include "engine/transport_operations.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/debug_trace.h"
#include "score/score_styles.h"
#include "song/default_objects.h"
#include "song/edit_lock.h"
#include "song/list_items.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

using host::Load32;
using host::LoadS16;
using host::Store16;
using host::Store32;
using host::Store8;

// The least a block needs for a new song: header, settings, root slots, the
// NullObject, pseq, the record area's tail and the insertion headroom.
constexpr uint32_t kNewSongMinimum =
    kMasterpointers + 2 * kFreshSequenceBytes + kInsTailBytes + kInsertHeadroom;

void Clear(SongPtr song, uint32_t from, uint32_t to) { std::memset(host::HostPtr(song + from), 0, to - from); }

}  // namespace

bool IsSong(Ptr32 p) { return p != 0 && host::InSpace(p, 4) && Load32(p) == kSongMagicValid; }
bool SongValid() { return IsSong(CurrentSong()); }

Ptr32 ListStart(SongPtr song, SongListId list) { return Load32(song, list); }
Ptr32 ListEnd(SongPtr song, SongListId list) { return Load32(song, list + 4); }
Ptr32 NullObjectOf(SongPtr song) { return Load32(song, kNullObjectSlot); }
Ptr32 PseqOf(SongPtr song) { return Load32(song, kPseqSlot); }
Ptr32 RecvecOf(SongPtr song) { return Load32(song, kSongRecvec); }
Ptr32 BlockEndOf(SongPtr song) { return Load32(song, kSongBlockEnd); }
Ptr32 BlockLimitOf(SongPtr song) { return BlockEndOf(song) + kBlockEndGap; }

bool InSongBlock(SongPtr song, Ptr32 addr, uint32_t length) {
  return addr >= song && uint64_t{addr} + length <= uint64_t{BlockEndOf(song)} + kBlockEndGap;
}

void NewSong() {
  dirty();
  SongPtr song = CurrentSong();
  if (PlayingSong() && !song) {
    SetPlayingSong(0);
    Alert(1, "[3][Severe Error!|Restart Program z!v][OK]");
  } else if (song && PlayingSong() == song) {
    SetPlayingSong(0);
    Alert(1, "[3][Severe Error!|Restart Program z=v][OK]");
  }
  if (!song) {
    EndSongEdit();
    return;
  }
  Ptr32 blockEnd = Load32(song, kSongBlockEnd);
  if (blockEnd < song || uint64_t{blockEnd} + kBlockEndGap - song < kNewSongMinimum) {
    DebugTrace("NewSong: the block is too small for a song\n", 1);
    EndSongEdit();
    return;
  }
  // Everything but the block end and the busy byte (which the engine reads
  // and which stays 255 under the lock) is cleared.
  Clear(song, 0, kSongBusy);
  Clear(song, kSongBusy + 1, kSongHeaderBytes);
  Clear(song, kSettingsA, kRootSlots);
  Store32(song, kSongBlockEnd, blockEnd);
  Store16(song, kSongSetting372, static_cast<uint16_t>(kDefaultSetting372));

  Store32(song, kSongMagic, kSongMagicValid);
  Store32(song, kSongSelfAddress, song);
  Store16(song, kSongRootSlotCountField, 0);
  Store32(song, kSongRootFolder, kDefaultRootFolder);
  Store16(song, kSongVersion, kSongFormatVersion);
  Store16(song, kSongConstant6, kDefaultConstant6);
  Store16(song, kSongConstant8, 0);
  Store16(song, kSongHeaderSize, kSongHeaderBytes);
  Store16(song, kDisplayHeader + kSongHeaderSize, kSongHeaderBytes);
  for (uint32_t k = 0; k < kRootSlotCount; ++k) {
    Store32(song, kRootSlots + 4 * k, song + kMasterpointers);
    Store16(song, kSongRootSlotCountField, host::Load16(song, kSongRootSlotCountField) + 1);
  }
  Ptr32 nullObject = song + kMasterpointers;
  InitSequence(nullObject);
  SetSeqName(nullObject, " *recording");
  Ptr32 pseq = nullObject + static_cast<uint32_t>(LoadS16(nullObject, kSeqSevstart)) + kEventCellSize;
  Store32(song, kPseqSlot, pseq);
  InitSequence(pseq);
  ClearRecordArea();
  {
    QuietAlertScope quiet;
    Ptr32 slot = AllocEnvironmentObject(3, -1, 0, 0);
    Ptr32 object = slot ? Load32(slot) : 0;
    if (object && object != NullObjectOf(song)) {
      Store16(object, kObjectIcon, 307);
      Store8(object, kObjectByte2, 0x80);
    }
  }
  EndSongEdit();
}

void SetNewSongDefaults() {
  SetDefaultSongSettings();
  InitSongSignatures();
  CreateDefaultStyles();
  EnsureSongTempoList();
  CreateDefaultObjects();
  CreateTrashFolder();
}

void InitNewSongInBlock() {
  dirty();
  NewSong();
  if (SongValid()) {
    SetNewSongDefaults();
    CreateRootFolder();
    SongPtr song = CurrentSong();
    Ptr32 root = GetSeqPtr(host::LoadS32(song, kSongRootFolder));
    if (root && root != NullObjectOf(song)) SetSeqLength(root, host::LoadS32(song, kSongEnd) - kPositionBar1);
  }
  EndSongEdit();
}

Ptr32 clearrec() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  Ptr32 pseq = PseqOf(song);
  Ptr32 nullObject = NullObjectOf(song);
  bool repair = false;
  if (pseq < nullObject || !InSongBlock(song, pseq, MSEQ + kEventCellSize + kInsTailBytes)) {
    Alert(1, "[3][Damaged song!|(clearrec: pseq outside the song)][BAD]");
    repair = true;
  } else {
    int16_t sevstart = LoadS16(pseq, kSeqSevstart);
    if (sevstart < static_cast<int16_t>(MSEQ)) {
      Alert(1, "[3][Damaged song!|(clearrec: sevstart < MSEQ)][BAD]");
      repair = true;
    } else {
      if (sevstart & 1) {
        Alert(1, "[3][Damaged song!|(clearrec: odd sevstart)][BAD]");
        repair = true;
      }
      if (pseq & 1) {
        Alert(1, "[3][Damaged song!|(clearrec: odd pseq)][BAD]");
        repair = true;
      }
      if (!repair && !InSongBlock(song, pseq + static_cast<uint32_t>(sevstart), kEventCellSize + kInsTailBytes)) {
        Alert(1, "[3][Damaged song!|(clearrec: sevstart beyond the block)][BAD]");
        repair = true;
      }
    }
    if (!repair) {
      Ptr32 recvec = pseq + static_cast<uint32_t>(sevstart);
      Store32(recvec, 0, kEndMarker);
      host::Store16(recvec, 4, 0);
      Store32(song, kSongRecvec, recvec);
      if (recvec & 1) Alert(1, "[3][Damaged song!|(clearrec: odd recvec)][BAD]");
      return recvec;
    }
  }
  // Repair: pseq goes after the end of the highest item at or above its old
  // place (never on top of an item), and never below its old place.
  // A pseq outside the item area is no place to start from: then every item
  // counts as lying above it.
  if (pseq < nullObject + kFreshSequenceBytes || !InSongBlock(song, pseq, kFreshSequenceBytes + kInsTailBytes))
    pseq = nullObject + kFreshSequenceBytes;
  Ptr32 newPseq = pseq;
  for (Ptr32 slot = song + kMasterpointers; slot < nullObject && InSongBlock(song, slot, 4); slot += 4) {
    Ptr32 item = Load32(slot);
    if (item == nullObject || item < pseq || item == pseq || !InSongBlock(song, item, 2)) continue;
    int16_t first = LoadS16(item);
    int32_t size = first >= 2 ? first : 2;
    // Sequences: the header and the cells up to the end marker.
    if (first >= static_cast<int16_t>(MSEQ) && !(first & 1)) {
      Ptr32 cell = item + static_cast<uint32_t>(first);
      while (InSongBlock(song, cell, kEventCellSize) && Load32(cell) < kEndMarkerThreshold) cell += kEventCellSize;
      size = static_cast<int32_t>(cell + kEventCellSize - item);
    }
    Ptr32 end = item + static_cast<uint32_t>(size);
    if (end > newPseq) newPseq = end;
  }
  newPseq = (newPseq + 1) & ~1u;
  if (!InSongBlock(song, newPseq, kFreshSequenceBytes + kInsTailBytes)) {
    DebugTrace("clearrec: no room to rebuild the record sequence\n", 1);
    return 0;
  }
  Store32(song, kPseqSlot, newPseq);
  InitSequence(newPseq);
  Store32(song, kSongRecvec, newPseq + MSEQ);
  return newPseq + MSEQ;
}

void ClearRecordArea() {
  dirty();
  clearrec();
  EndSongEdit();
}

void CopyStateToDisplayBlock() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  std::memmove(host::HostPtr(song + kDisplayHeader + kSongStatePart), host::HostPtr(song + kSongStatePart),
               kSongStatePartBytes);
}

}  // namespace orvandel
