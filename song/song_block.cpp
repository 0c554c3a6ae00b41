/*
 * Lays out a new song in a block whose header already names its end, and rebuilds the record
 * sequence when it is damaged. InitNewSongInBlock runs the whole creation: NewSong clears the
 * block and places the empty lists, the NullObject and pseq, SetNewSongDefaults adds settings and
 * default objects, and the root folder comes last with its length. Creation and repair both end up
 * in clearrec, which takes no edit lock itself; ClearRecordArea wraps it in one.
 */
#include "song/song_block.h"

#include <cstring>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/debug_trace.h"
#include "platform/preferences.h"
#include "song/default_objects.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/environment_objects.h"
#include "song/event_cell.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/song_layout.h"
#include "song/song_memory.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

// The least a block needs for a new song: header, settings, root slots, the
// NullObject, pseq, the record area's tail and the insertion headroom.
constexpr uint32_t kNewSongMinimum =
    kSongFixedPartBytes + 2 * kFreshSequenceBytes + kInsTailBytes + kInsertHeadroom;

}  // namespace

// The range test comes first, so that no magic is read outside the address space.
bool IsSong(Ptr32 p) { return p != 0 && host::InSpace(p, 4) && SongHeaderRef(p).Magic() == kSongMagicValid; }
bool SongValid() { return IsSong(CurrentSong()); }

Ptr32 ListStart(SongPtr song, SongListId list) { return SongBlockRef(song).ListStart(list); }
// Lists lie back to back: one ends where the list with the next id, 4 higher, starts.
Ptr32 ListEnd(SongPtr song, SongListId list) { return SongBlockRef(song).ListStart(list + 4); }
Ptr32 NullObjectOf(SongPtr song) { return SongBlockRef(song).NullObject(); }
Ptr32 PseqOf(SongPtr song) { return SongBlockRef(song).Pseq(); }
Ptr32 RecvecOf(SongPtr song) { return SongHeaderRef(song).Recvec(); }
Ptr32 BlockEndOf(SongPtr song) { return SongHeaderRef(song).BlockEnd(); }
Ptr32 BlockLimitOf(SongPtr song) { return BlockEndOf(song) + kBlockEndGap; }

// The end is summed in 64 bits, so an address near the top of the 32-bit range cannot wrap round
// and pass.
bool InSongBlock(SongPtr song, Ptr32 addr, uint32_t length) {
  return addr >= song && uint64_t{addr} + length <= uint64_t{BlockEndOf(song)} + kBlockEndGap &&
         host::InSpace(addr, length);
}

void NewSong() {
  dirty();
  SongPtr song = CurrentSong();
  // The playing pointer is dropped before the block is cleared, both when it names this very song
  // and when there is no current song.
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
  SongBlockRef block(song);
  SongHeaderRef header = block.Header();
  // Saved here because clearing the header wipes it. The caller must have set the block end
  // beforehand, as the size test below relies on it.
  Ptr32 blockEnd = header.BlockEnd();
  if (blockEnd < song || uint64_t{blockEnd} + kBlockEndGap - song < kNewSongMinimum) {
    DebugTrace("NewSong: the block is too small for a song\n", 1);
    EndSongEdit();
    return;
  }
  // Everything but the block end and the busy byte (which the engine reads
  // and which stays 255 under the lock) is cleared.
  header.ClearAllButBusy();
  block.ClearSettings();
  header.SetBlockEnd(blockEnd);
  header.SetSetting372(kDefaultSetting372);

  header.SetMagic(kSongMagicValid);
  header.SetSelfAddress(song);
  header.SetRootSlotCount(0);
  header.SetRootFolder(kDefaultRootFolder);
  header.SetVersion(kSongFormatVersion);
  header.SetConstant6(kDefaultConstant6);
  header.SetConstant8(0);
  header.SetHeaderSize(kSongHeaderBytes);
  block.Display().SetHeaderSize(kSongHeaderBytes);
  // The root slots all get the same address, so a list's start equals the next one's start and the
  // lists begin empty.
  for (uint32_t k = 0; k < kRootSlotCount; ++k) {
    block.SetRootSlot(k, block.Masterpointers());
    header.SetRootSlotCount(static_cast<uint16_t>(header.RootSlotCount() + 1));
  }
  Ptr32 nullObject = block.Masterpointers();
  InitSequence(nullObject);
  SetSeqName(nullObject, " *recording");
  // pseq follows directly after the NullObject's single event cell.
  Ptr32 pseq = SequenceRef(nullObject).Events() + kEventCellSize;
  block.SetPseq(pseq);
  InitSequence(pseq);
  ClearRecordArea();
  {
    QuietAlertScope quiet;
    Ptr32 slot = AllocEnvironmentObject(3, -1, 0, 0);
    Ptr32 object = slot ? ListSlotRef(slot).Item() : 0;
    // With no room the slot may be 0 or hold the NullObject; writing the icon there would change
    // the object that all free slots share.
    if (object && object != NullObjectOf(song)) {
      EnvObjectRef(object).SetIcon(307);
      EnvObjectRef(object).SetPatchByte(0x80);
    }
  }
  EndSongEdit();
}

void SetDefaultSongSettings() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  h.SetExternalSyncMode(kDefaultExternalSyncMode);
  h.SetTransportFlags(static_cast<uint8_t>(h.TransportFlags() & ~0x08u));
  h.SetSetting360(0);
  Preferences().SetKeepRecordingOnTimeCodeStop(false);
  Preferences().SetTransportOptions(0);
  h.SetTempo(kDefaultTempo);
  h.SetSignatureNumerator(kDefaultSignatureNumerator);
  h.SetSignatureDenominator(kDefaultSignatureCode);
  h.SetDivision(kDefaultDivision);
  h.SetSmpteFormat(kDefaultSmpteFormat);
  h.SetSavedPosition(kDefaultSongPosition);
  h.SetPosition(kDefaultSongPosition);
  h.SetLeftLocator(kDefaultLeftLocator);
  h.SetRightLocator(kDefaultRightLocator);
  h.SetPunchIn(kDefaultPunchIn);
  h.SetPunchOut(kDefaultPunchOut);
  h.SetEnd(kDefaultSongEnd);
  h.SetRecordFolder(kDefaultRecordFolder);
  h.SetRecordTrack(kDefaultRecordTrack);
  h.SetStartOffset(kDefaultStartOffset);
  h.SetScreenset(kDefaultScreenset);
  h.SetPreRoll(kDefaultPreRoll);
  h.SetByte87(kDefaultByte87);
  h.SetRecordOptions(kDefaultRecordOptions);
  h.SetClickSwitches(static_cast<uint8_t>(h.ClickSwitches() | kDefaultClickSwitches));
  h.SetSetting344(kDefaultSetting344);
  h.SetChase(kDefaultChase);
  // The mixer defaults are the mixer's part.
  CopyStateToDisplayBlock();
}

void SetNewSongDefaults() {
  SetDefaultSongSettings();
  InitSongSignatures();
  EditorHooksTable().createDefaultStyles();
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
    Ptr32 root = GetSeqPtr(SongHeaderRef(song).RootFolder());
    // The song end is a song position, while the folder's length counts from bar 1, hence the
    // subtraction. The NullObject is excluded because free slots share it.
    if (root && root != NullObjectOf(song)) SetSeqLength(root, SongHeaderRef(song).End() - kPositionBar1);
  }
  EndSongEdit();
}

// Empties the record sequence and answers the address of its first event cell, or 0 without a song
// or without room. When pseq and its sevstart pass the checks, only the end marker and recvec are
// written; otherwise pseq is given a new place behind the items and set up afresh.
Ptr32 clearrec() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  Ptr32 pseq = PseqOf(song);
  Ptr32 nullObject = NullObjectOf(song);
  bool repair = false;
  // pseq must lie inside the block before sevstart may be read from it.
  if (pseq < nullObject || !InSongBlock(song, pseq, MSEQ + kEventCellSize + kInsTailBytes)) {
    Alert(1, "[3][Damaged song!|(clearrec: pseq outside the song)][BAD]");
    repair = true;
  } else {
    int16_t sevstart = SequenceRef(pseq).Sevstart();
    // A negative sevstart is caught here too, so the offset added to pseq below never points
    // backwards.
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
      // An end marker in the first cell makes the sequence empty; its header is left as it was.
      EventCellRef(recvec).Set(kEndMarker, 0);
      SongHeaderRef(song).SetRecvec(recvec);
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
  // The slots between the masterpointers and the NullObject name the items. Those below pseq
  // cannot collide with it, and pseq itself may be listed during a recording, so both are skipped.
  for (Ptr32 slot = SongBlockRef(song).Masterpointers(); slot < nullObject && InSongBlock(song, slot, kSlotBytes);
       slot += kSlotBytes) {
    Ptr32 item = ListSlotRef(slot).Item();
    if (item == nullObject || item < pseq || item == pseq || !InSongBlock(song, item, 2)) continue;
    int16_t first = ListItemRef(item).Size();
    // A size word below 2, as in a damaged item, still counts as the 2 bytes of the word itself.
    int32_t size = first >= 2 ? first : 2;
    // Sequences: the header and the cells up to the end marker.
    if (first >= static_cast<int16_t>(MSEQ) && !(first & 1)) {
      Ptr32 cell = item + static_cast<uint32_t>(first);
      while (InSongBlock(song, cell, kEventCellSize) && EventCellRef(cell).Word() < kEndMarkerThreshold)
        cell += kEventCellSize;
      // The end marker's own cell is included: with three cells before it, the size is `first`
      // plus four cells. The walk also stops at the block's end if no marker turns up.
      size = static_cast<int32_t>(cell + kEventCellSize - item);
    }
    Ptr32 end = item + static_cast<uint32_t>(size);
    if (end > newPseq) newPseq = end;
  }
  // Rounds up to an even address, since an odd pseq is refused above: 0x1235 becomes 0x1236, and
  // 0x1234 stays.
  newPseq = (newPseq + 1) & ~1u;
  // Without room the function gives up before writing, so pseq and recvec keep their old values.
  if (!InSongBlock(song, newPseq, kFreshSequenceBytes + kInsTailBytes)) {
    DebugTrace("clearrec: no room to rebuild the record sequence\n", 1);
    return 0;
  }
  SongBlockRef(song).SetPseq(newPseq);
  InitSequence(newPseq);
  SongHeaderRef(song).SetRecvec(newPseq + MSEQ);
  return newPseq + MSEQ;
}

// Answers whether the layout is sound, after rebuilding the record area if it was not. The second
// check decides the result, because clearrec can fail for lack of room and ClearRecordArea does
// not pass that on.
bool RepairSongLayout() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return false;
  if (SongLayoutSound(song)) return true;
  // Only the record area can be rebuilt: without a sound NullObject slot
  // there is no place to rebuild it from.
  Ptr32 nullObject = NullObjectOf(song);
  // The comparison has to precede the subtraction, which would wrap for a NullObject below the
  // song.
  if (nullObject < SongBlockRef(song).Masterpointers() || (nullObject - song) % 4 != 0 ||
      !InSongBlock(song, nullObject, kFreshSequenceBytes))
    return false;
  Alert(1, "[3][Damaged song!|(recvec outside the song)][BAD]");
  ClearRecordArea();
  return SongLayoutSound(song);
}

void ClearRecordArea() {
  dirty();
  clearrec();
  EndSongEdit();
}

void CopyStateToDisplayBlock() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongBlockRef block(song);
  block.Display().CopyStatePartFrom(block.Header());
}

}  // namespace orvandel
