#include "song/event_paste.h"

#include <cstring>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "song/change_queue.h"
#include "song/editor_hooks.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/launches.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/midi_file_import.h"
#include "song/midi_file_services.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

constexpr char kUnusable[] = "[1][Damaged song data!|Nothing pasted.][Cancel]";
constexpr int32_t kImageRootFolder = 4;
constexpr uint32_t kCopyPasteFlags = 0x48;

// The layout checks of a relocated image whose block end is set.
bool LayoutSound(Ptr32 image) {
  Ptr32 limit = BlockLimitOf(image);
  Ptr32 nullObject = NullObjectOf(image);
  Ptr32 pseq = PseqOf(image);
  Ptr32 recvec = RecvecOf(image);
  SongBlockRef block(image);
  // The checks every song must pass, then the stricter ones of an image.
  if (!SongLayoutSound(image)) return false;
  if (uint64_t{nullObject} + kFreshSequenceBytes > limit) return false;
  if (pseq < nullObject || uint64_t{pseq} + MSEQ > recvec) return false;
  if (uint64_t{recvec} + kEventCellSize + kInsTailBytes > limit) return false;
  // The lists lie in order inside the masterpointer area.
  Ptr32 previous = block.Masterpointers();
  for (uint32_t k = 0; k + 2 < kRootSlotCount; ++k) {
    Ptr32 start = block.RootSlot(k);
    if (start < previous || start > nullObject || (start - image) % 4 != 0) return false;
    previous = start;
  }
  // Every masterpointer names the NullObject (or nothing) or an item below
  // the record area.
  for (Ptr32 slot = block.Masterpointers(); slot < nullObject; slot += kSlotBytes) {
    Ptr32 item = ListSlotRef(slot).Item();
    if (item == nullObject || item == 0) continue;
    if (item < nullObject || item > pseq) return false;
  }
  // Every sequence lies inside its item.
  CurrentSongScope scope(image);
  uint32_t size = ListSize(kSequenceList);
  for (uint32_t n = 0; n < size; n += 4) {
    Ptr32 header = GetSongItem(image, kSequenceList, static_cast<int32_t>(n));
    if (header && header != nullObject && !SequenceFitsSong(image, header)) return false;
  }
  // Every other item's size, as its own fields give it, ends inside its
  // item: the paste copies and walks objects by that size.
  for (SongListId list = kRootSlots; list <= kLastList; list += 4) {
    if (list == kSequenceList) continue;
    uint32_t listSize = ListSize(list);
    for (uint32_t n = 0; n < listSize; n += 4) {
      Ptr32 item = GetSongItem(image, list, static_cast<int32_t>(n));
      if (!item || item == nullObject) continue;
      Ptr32 itemLimit = ItemLimitIn(image, item);
      if (!itemLimit || uint64_t{item} + ObjectSize(image, list, item) > itemLimit) return false;
    }
  }
  Ptr32 root = GetSongItem(image, kSequenceList, kImageRootFolder);
  return root && root != nullObject;
}

}  // namespace

bool PrepareSongImage(Ptr32 image, uint32_t size) {
  if (!image || size < kSongFixedPartBytes + kFreshSequenceBytes + kBlockEndGap || !host::InSpace(image, size))
    return false;
  SongHeaderRef header(image);
  if (header.Magic() != kSongMagicValid) return false;
  if (header.RootSlotCount() != kRootSlotCount) return false;
  // The block end and recvec are where this block ends and where its record
  // area lies now; the relocation moves the slots by the same distance.
  Ptr32 self = header.SelfAddress();
  uint32_t delta = self ? image - self : 0;
  header.SetBlockEnd(image + size - kBlockEndGap);
  header.SetRecvec(header.Recvec() + delta);
  {
    CurrentSongScope scope(image);
    RelocateSong();
  }
  return LayoutSound(image);
}

int PasteMidiData(Handle data) {
  if (!IsValidHandle(data)) return -1;
  SongPtr current = CurrentSong();
  Handle converted = 0;
  Handle image = data;
  uint32_t size = GetHandleSize(data);
  Ptr32 block = HandleData(data);
  if (size >= 4 && std::memcmp(host::HostPtr(block), "MThd", 4) == 0) {
    converted = ConvertMidiFileToSongImage(data);
    if (!converted) return -1;
    image = converted;
  }
  int result = -1;
  HLock(image);
  Ptr32 song = HandleData(image);
  uint32_t imageSize = GetHandleSize(image);
  if (imageSize >= 4 && SongHeaderRef(song).Magic() == kSongMagicValid) {
    if (PrepareSongImage(song, imageSize)) {
      SetCurrentSong(current);
      PasteSongImageIntoWindow(song, false);
      // Pasted into the arrangement, the file plays and exports whole.
      int32_t root = SongHeaderRef(current).RootFolder();
      if (converted && IsSong(current) && WindowShownSequence(CurrentEditorWindow()) == root) {
        int32_t end = SongEndCovering(root, true);
        if (end > SongHeaderRef(current).End()) SetImportedSongEnd(end);
      }
      result = 0;
    } else {
      Alert(1, kUnusable);
    }
  }
  HUnlock(image);
  if (converted) DisposeHandle(converted);
  SetCurrentSong(current);
  return result;
}

void PasteSongImageIntoWindow(Ptr32 image, bool drag) {
  uint32_t window = CurrentEditorWindow();
  int32_t sequence = WindowShownSequence(window);
  if (sequence < 0 || !IsSong(image)) return;
  DeselectAll(SeqEvents(sequence));
  {
    CurrentSongScope scope(image);
    SelectAll(ListItemEvents(image, kSequenceList, kImageRootFolder));
  }
  if (CopyEvents(image, kSequenceList, kImageRootFolder, kSequenceList, sequence, 0, kCopyPasteFlags) < 0) return;
  Ptr32 anchor = FindSelected(SeqEvents(sequence), -1);
  if (!anchor) return;
  int32_t anchorPosition = PositionOfWord(CellWord(anchor));
  bool launch = (CellStatus(anchor) & 0xF0) == kStatusLaunch && CountEventCells(anchor) >= 3;
  int32_t anchorTrack = launch ? LaunchRef(anchor).Track() : 1;
  int32_t target = SnapPosition(EditorHooksTable().mousePosition(window), sequence, 513);
  if (launch) target += SongHeaderRef(CurrentSong()).StartOffset() - kPositionBar1;
  ChangeSeqEvents(sequence, 1, static_cast<int32_t>((int64_t{target} - anchorPosition) >> 8));
  if (launch) ChangeSeqEvents(sequence, 26, EditorHooksTable().trackRowAtMouse() - anchorTrack);
  if (drag) {
    uperiodic();
    EditorHooksTable().dragLaunches(0);
  }
}

}  // namespace orvandel
