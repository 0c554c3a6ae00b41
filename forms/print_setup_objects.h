// The printer setup a song keeps in its GlobalObjectList: the print
// record (object 100, 66 bytes behind its size word), the page setup
// record (object 108, 84 bytes), and the printer's device-mode block
// (object 96) and device-names block (object 104), each stored as a 16-bit
// length and the block's bytes.
//
// This view is the only code that knows where the fields lie in these
// objects.  It names objects by item number and looks the item up at each
// call, so it stays valid across calls that move song memory.  The two
// records are read into and written from the host's typed requests; their
// handle fields mean nothing in a file (the reader rebuilds them).
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/user/common_dialog_types.h"

namespace orvandel {

inline constexpr int32_t kDevModeObject = 96;
inline constexpr int32_t kPrintRecordObject = 100;
inline constexpr int32_t kDevNamesObject = 104;
inline constexpr int32_t kPageSetupObject = 108;
// The object sizes of the two records, with their size word.
inline constexpr int32_t kPrintRecordObjectBytes = 68;
inline constexpr int32_t kPageSetupObjectBytes = 86;
// The data reserved when the blocks are stored.
inline constexpr int32_t kDevModeReserve = 1172;
inline constexpr int32_t kDevNamesReserve = 264;

class PrinterSetupObjects {
 public:
  // The current song's objects.
  PrinterSetupObjects() = default;

  // Whether both records exist at their full size in the current song;
  // Ensure creates or grows them (false when the song cannot grow).
  bool RecordsExist() const;
  bool EnsureRecords() const;

  // The records; nullopt when the object is missing or too small.
  std::optional<host::PRINTDLGA> PrintRecord() const;
  std::optional<host::PAGESETUPDLGA> PageSetupRecord() const;
  bool SetPrintRecord(const host::PRINTDLGA& record) const;
  bool SetPageSetupRecord(const host::PAGESETUPDLGA& record) const;

  // The stored bytes of object 96 or 104; nullopt when the object is free,
  // its length is not positive or runs beyond the object.
  std::optional<std::vector<uint8_t>> StoredBlock(int32_t object) const;
  // Creates or grows the object to max(length, reserve) + 4 bytes and
  // writes the length and the bytes; false when the song cannot grow or
  // the block does not fit a 16-bit length.
  bool StoreBlock(int32_t object, const std::vector<uint8_t>& bytes, int32_t reserve) const;
};

}  // namespace orvandel
