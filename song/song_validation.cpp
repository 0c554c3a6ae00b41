#include "song/song_validation.h"

#include <algorithm>
#include <vector>

#include "host/mem/bytes.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

constexpr uint32_t kNullObjectIndex = SongBlockRef::NullObjectRootSlot();

// Where the bytes of every item end: the next higher address among the
// items, pseq and the record area's end cell.  Sorted once, so that the
// check costs n log n however many items a file claims.
class ItemLimits {
 public:
  ItemLimits(SongPtr song, Ptr32 nullObject, Ptr32 recvecEnd) : recvecEnd_(recvecEnd) {
    for (Ptr32 slot = SongBlockRef(song).Masterpointers(); slot < nullObject; slot += kSlotBytes) {
      Ptr32 item = ListSlotRef(slot).Item();
      if (item > nullObject) addresses_.push_back(item);
    }
    addresses_.push_back(PseqOf(song));
    addresses_.push_back(recvecEnd);
    std::sort(addresses_.begin(), addresses_.end());
  }
  Ptr32 LimitOf(Ptr32 item) const {
    auto it = std::upper_bound(addresses_.begin(), addresses_.end(), item);
    return it == addresses_.end() ? recvecEnd_ : std::min(*it, recvecEnd_);
  }

 private:
  std::vector<Ptr32> addresses_;
  Ptr32 recvecEnd_;
};

// A sequence header whose own fields are sound and that lies in [header, limit).
bool HeaderSound(Ptr32 header, Ptr32 limit) {
  if ((header & 1) || uint64_t{header} + MSEQ + kEventCellSize > limit) return false;
  SequenceRef seq(header);
  int16_t sevstart = seq.Sevstart();
  int16_t tracks = seq.TrackTableLength();
  int16_t style = seq.StyleCopyLength();
  if (sevstart < static_cast<int16_t>(MSEQ) || (sevstart & 1)) return false;
  if (tracks < 0 || tracks % static_cast<int16_t>(kTrackEntrySize) != 0) return false;
  if (SequenceRef::TrackTableEnd(static_cast<uint32_t>(tracks)) > static_cast<uint32_t>(sevstart)) return false;
  if (style < 0 || style > kMaxStyleCopyLength || (style & 1)) return false;
  if (int64_t{MSEQ} + tracks + style > sevstart) return false;
  return uint64_t{header} + static_cast<uint32_t>(sevstart) + kEventCellSize <= limit;
}

// The events from sevstart end with an end marker inside [.., limit).
bool EventsEndInside(Ptr32 header, Ptr32 limit) {
  for (Ptr32 cell = header + static_cast<uint32_t>(SequenceRef(header).Sevstart()); cell + kEventCellSize <= limit;
       cell += kEventCellSize) {
    if (static_cast<int32_t>(EventCellRef(cell).Word()) >= static_cast<int32_t>(kEndMarkerThreshold)) return true;
  }
  return false;
}

constexpr uint8_t kValidationSamplePlayerType = 21;
constexpr uint32_t kValidationKeyRecordBytes = 252;

// A sample player object (type 21) lying in [object, limit): when its
// fixed part claims key records (more than the bytes before them), the
// first and last key are in 0..127, the first not after the last, and the
// fixed part holds exactly one 252-byte record a key inside the object.

bool SamplePlayerKeyRecordsSound(Ptr32 object, Ptr32 limit) {
  constexpr uint32_t kThroughFixedSize = 22;
  if (uint64_t{object} + kThroughFixedSize > limit) return true;  // too short to claim records
  EnvObjectRef o(object);
  if (o.Type() != kValidationSamplePlayerType) return true;
  const int64_t fixed = o.FixedSize();
  const int64_t recordsOffset = SamplePlayerPartRef::kKeyRecordsOffset;
  if (fixed <= recordsOffset) return true;  // no records claimed
  if (fixed > o.Size() || uint64_t{object} + static_cast<uint64_t>(fixed) > limit) return false;
  SamplePlayerPartRef part(object);
  const int32_t first = part.FirstKey(), last = part.LastKey();
  if (first < 0 || last < 0 || first > last) return false;
  return fixed == recordsOffset + int64_t{last - first + 1} * kValidationKeyRecordBytes;
}

bool Refuse(const char** reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

}  // namespace

bool SongImageSound(SongPtr song, uint32_t imageBytes, const char** reason) {
  if (reason) *reason = nullptr;
  if (!song || imageBytes < kSongFixedPartBytes + 2 * kFreshSequenceBytes) return Refuse(reason, "too short");
  if (!IsSong(song)) return Refuse(reason, "no song magic");
  SongBlockRef block(song);
  SongHeaderRef header = block.Header();
  if (header.RootSlotCount() != kRootSlotCount) return Refuse(reason, "root slot count");
  if (!SongLayoutSound(song)) return Refuse(reason, "block layout");
  // The bytes that came from the file end here; nothing the song relies on
  // may lie behind them.
  uint64_t imageEnd = std::min<uint64_t>(uint64_t{song} + imageBytes, uint64_t{BlockLimitOf(song)});

  Ptr32 masterpointers = block.Masterpointers();
  Ptr32 nullObject = block.NullObject();
  Ptr32 pseq = block.Pseq();
  Ptr32 recvec = header.Recvec();
  // Root slots: ascending, on slot boundaries, up to the NullObject (which
  // is slot 34 itself).
  Ptr32 previous = masterpointers;
  for (uint32_t k = 0; k < kNullObjectIndex; ++k) {
    Ptr32 start = block.RootSlot(k);
    if (start < previous || start > nullObject || (start - song) % kSlotBytes != 0) return Refuse(reason, "root slots");
    previous = start;
  }
  if (nullObject < masterpointers || (nullObject - song) % kSlotBytes != 0) return Refuse(reason, "NullObject slot");
  if (uint64_t{nullObject} + kFreshSequenceBytes > imageEnd || pseq < nullObject + kFreshSequenceBytes)
    return Refuse(reason, "pseq slot");
  if (uint64_t{pseq} + MSEQ > recvec) return Refuse(reason, "record area");
  if (uint64_t{recvec} + kEventCellSize + kInsTailBytes > imageEnd) return Refuse(reason, "record area beyond the file");
  if (!HeaderSound(pseq, recvec + kEventCellSize)) return Refuse(reason, "pseq header");

  // Masterpointers: nothing, the NullObject, or an item below pseq, on an
  // even address.  Every move of the song's memory keeps the items and pseq
  // on even addresses: an item on an odd one makes the distance that
  // measures its neighbour odd, and removing that neighbour would move
  // pseq and every item above it to odd addresses.
  for (Ptr32 slot = masterpointers; slot < nullObject; slot += kSlotBytes) {
    Ptr32 item = ListSlotRef(slot).Item();
    if (item == 0 || item == nullObject) continue;
    if (item <= nullObject || item >= pseq) return Refuse(reason, "masterpointer outside the items");
    if (item & 1) return Refuse(reason, "item at an odd address");
  }

  // Items: every size ends before the next item; sequences are sound.  The
  // NullObject too ends with its end marker before the first item.
  ItemLimits limits(song, nullObject, recvec + kEventCellSize);
  Ptr32 nullLimit = limits.LimitOf(nullObject);
  if (!HeaderSound(nullObject, nullLimit) || !EventsEndInside(nullObject, nullLimit))
    return Refuse(reason, "NullObject header");
  CurrentSongScope scope(song);
  for (uint32_t k = 0; k + 2 < kRootSlotCount; ++k) {
    SongListId list = kRootSlots + 4 * k;
    Ptr32 start = block.RootSlot(k);
    Ptr32 end = block.RootSlot(k + 1);
    for (Ptr32 slot = start; slot < end; slot += kSlotBytes) {
      Ptr32 item = ListSlotRef(slot).Item();
      if (item == 0 || item == nullObject) continue;
      Ptr32 limit = limits.LimitOf(item);
      if (uint64_t{item} + 2 > limit) return Refuse(reason, "item size");
      bool eventList = list == kSequenceList || list == kSignatureList || list == kTempoList ||
                       list == kUndoEventList || list == kCycleList;
      if (eventList) {
        if (!HeaderSound(item, limit) || !EventsEndInside(item, limit)) return Refuse(reason, "sequence");
        if (list == kSequenceList && !SequenceFitsSong(song, item)) return Refuse(reason, "sequence bounds");
        continue;
      }
      if (list == kEnvObjectList && !SamplePlayerKeyRecordsSound(item, limit))
        return Refuse(reason, "sample player key records");
      uint16_t raw = ListItemRef(item).RawSize();
      if (list == kCountedRecordList && raw == 0x8000u) continue;  // sized by the distance
      int16_t size = static_cast<int16_t>(raw);
      if (size >= 4 && uint64_t{item} + static_cast<uint32_t>(size) > limit) return Refuse(reason, "item size");
      // The program sizes every item it makes in even bytes; an odd size is
      // what removing, growing or copying the item would insert or remove,
      // and would leave pseq and the items above on odd addresses.  (A
      // negative size is repaired to the distance when the item is used.)
      if (size > 0 && (size & 1)) return Refuse(reason, "odd item size");
    }
  }

  // The root folder exists.
  int32_t root = header.RootFolder();
  if (root < 0 || (root & 3)) return Refuse(reason, "root folder number");
  Ptr32 rootItem = GetSongItem(song, kSequenceList, root);
  if (!rootItem || rootItem == nullObject) return Refuse(reason, "no root folder");
  return true;
}

}  // namespace orvandel
