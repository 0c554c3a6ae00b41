/*
 * Moves printer settings between the current song's global object list and memory. Reads and
 * writes take their address from ObjectAt, which accepts an item only when its whole extent lies
 * inside the song. The two records pass through the host's load and store conversions, while the
 * device blocks are copied as raw bytes behind a length. The record setters fail on a missing
 * object, so EnsureRecords must come before them; StoreBlock makes its own object.
 */
#include "forms/print_setup_objects.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/song_pointers.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr uint32_t kBlockLength = 2; // i16: the stored block's length (objects 96 and 104)
constexpr uint32_t kBlockBytes = 4;  // the block's bytes
constexpr uint32_t kRecordImage = 2; // the record's image (objects 100 and 108)

// The object's address and its size when it lies whole inside the current
// song; 0 otherwise.
Ptr32 ObjectAt(int32_t object, int32_t* size) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || CurSeqEmpty(kGlobalObjectList, object) > kSlotEmpty) return 0;
  Ptr32 item = GetItem(kGlobalObjectList, object);
  // The size word must be known to lie inside the song before Size() reads it; only then can the
  // full extent be tested.
  if (!item || !InSongBlock(song, item, 2)) return 0;
  const int16_t bytes = ListItemRef(item).Size();
  if (bytes < 2 || !InSongBlock(song, item, static_cast<uint32_t>(bytes))) return 0;
  *size = bytes;
  return item;
}

// The byte count includes the size word: asking for 68 demands room for an image of 66 bytes,
// which starts at offset 2.
Ptr32 RecordImage(int32_t object, int32_t bytes) {
  int32_t size = 0;
  Ptr32 item = ObjectAt(object, &size);
  return item && size >= bytes ? item + kRecordImage : 0;
}

}  // namespace

bool PrinterSetupObjects::RecordsExist() const {
  return RecordImage(kPrintRecordObject, kPrintRecordObjectBytes) &&
         RecordImage(kPageSetupObject, kPageSetupObjectBytes);
}

bool PrinterSetupObjects::EnsureRecords() const {
  if (!IsSong(CurrentSong())) return false;
  for (auto [object, bytes] : {std::pair{kPrintRecordObject, kPrintRecordObjectBytes},
                               std::pair{kPageSetupObject, kPageSetupObjectBytes}}) {
    if (RecordImage(object, bytes)) continue;
    // Reached only for a missing or short record. If the second one fails, the first stays in the
    // song.
    if (!GetOrCreateObject(kGlobalObjectList, object, bytes)) return false;
  }
  return RecordsExist();
}

std::optional<host::PRINTDLGA> PrinterSetupObjects::PrintRecord() const {
  Ptr32 image = RecordImage(kPrintRecordObject, kPrintRecordObjectBytes);
  host::PRINTDLGA record;
  if (!image || !host::LoadPrintDlg(std::span(host::HostPtr(image), host::kPrintDlgSize), &record)) return std::nullopt;
  return record;
}

std::optional<host::PAGESETUPDLGA> PrinterSetupObjects::PageSetupRecord() const {
  Ptr32 image = RecordImage(kPageSetupObject, kPageSetupObjectBytes);
  host::PAGESETUPDLGA record;
  if (!image || !host::LoadPageSetupDlg(std::span(host::HostPtr(image), host::kPageSetupDlgSize), &record)) {
    return std::nullopt;
  }
  return record;
}

bool PrinterSetupObjects::SetPrintRecord(const host::PRINTDLGA& record) const {
  Ptr32 image = RecordImage(kPrintRecordObject, kPrintRecordObjectBytes);
  return image && host::StorePrintDlg(record, std::span(host::HostPtr(image), host::kPrintDlgSize));
}

bool PrinterSetupObjects::SetPageSetupRecord(const host::PAGESETUPDLGA& record) const {
  Ptr32 image = RecordImage(kPageSetupObject, kPageSetupObjectBytes);
  return image && host::StorePageSetupDlg(record, std::span(host::HostPtr(image), host::kPageSetupDlgSize));
}

std::optional<std::vector<uint8_t>> PrinterSetupObjects::StoredBlock(int32_t object) const {
  int32_t size = 0;
  Ptr32 item = ObjectAt(object, &size);
  if (!item || size < static_cast<int32_t>(kBlockBytes)) return std::nullopt;
  const int16_t length = host::LoadS16(item, kBlockLength);
  // Four bytes of the object are not data, so an object of 100 bytes can hold a length of 96 at
  // most. This bound keeps the copy below inside the object.
  if (length <= 0 || length > size - static_cast<int32_t>(kBlockBytes)) return std::nullopt;
  const uint8_t* p = host::HostPtr(item + kBlockBytes);
  return std::vector<uint8_t>(p, p + length);
}

bool PrinterSetupObjects::StoreBlock(int32_t object, const std::vector<uint8_t>& bytes, int32_t reserve) const {
  // With a reserve of 264, a block of 100 bytes asks for 268 and one of 300 asks for 304.
  const size_t need = std::max<size_t>(bytes.size(), static_cast<size_t>(std::max(reserve, 0))) + kBlockBytes;
  // Sizes are signed 16-bit values, which leaves 32763 bytes for the block. An empty block is
  // refused because StoredBlock would reject its zero length.
  if (bytes.empty() || need > 32767) return false;
  if (!GetOrCreateObject(kGlobalObjectList, object, static_cast<int32_t>(need))) return false;
  int32_t size = 0;
  // Looked up afresh because creating or growing an object can move song memory. Only the bytes
  // really written must fit here, not the reserve.
  Ptr32 item = ObjectAt(object, &size);
  if (!item || static_cast<size_t>(size) < bytes.size() + kBlockBytes) return false;
  host::Store16(item, kBlockLength, static_cast<uint32_t>(bytes.size()));
  std::memcpy(host::HostPtr(item + kBlockBytes), bytes.data(), bytes.size());
  return true;
}

}  // namespace orvandel
