// Song images written on big-endian machines: recognised by their magic
// reading 0x1347C0AB, converted in place record by record into an ordinary
// little-endian image of their format version, driven by the byte-order
// templates (song/byte_order_templates.h, song/big_endian_templates.h).
//
// An image is outside input: every count, size, offset and chain read from
// it is checked against the item it belongs to and the song block before
// use; an event list without its end marker is converted up to the next
// item, never into it.  Items that cannot be valid are dropped from their lists (their slot
// becomes the NullObject, or object 0 for environment objects).  A damaged
// image is left for the load's own checks to refuse; the conversion never
// reads or writes outside the block.
//
// Every converter takes the direction of the conversion: to little-endian
// (loading) or, for tests, to big-endian, where each count and size is
// read before its field is converted instead of after.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

enum class ByteOrderTarget { kLittle, kBig };

// Mode bits of ConvertList.
inline constexpr uint32_t kConvertSequences = 0x001;
inline constexpr uint32_t kConvertFirstField = 0x002;
inline constexpr uint32_t kConvertScoreStyles = 0x004;
inline constexpr uint32_t kConvertInstrumentSets = 0x008;
inline constexpr uint32_t kConvertTextStyles = 0x010;
inline constexpr uint32_t kConvertUndoRecords = 0x020;
inline constexpr uint32_t kConvertWindowLayouts = 0x040;
inline constexpr uint32_t kConvertFixedRecords = 0x080;
inline constexpr uint32_t kConvertCountedRecords = 0x100;
inline constexpr uint32_t kConvertMarkers = 0x200;
inline constexpr uint32_t kConvertGlobalObjects = 0x400;
inline constexpr uint32_t kConvertNoSpecialEvents = 0x10000;  // the signature list: cells only swapped

// What a conversion found.
struct BigEndianReport {
  int dropped = 0;               // items dropped from their lists
  bool markerTextWarning = false;
};

// Converts the current song image (`block`, `size` bytes) in place when its
// magic reads big-endian; answers whether it converted it (the load's
// checks then go on with the image as a little-endian one).
bool ConvertBigEndianSong(host::Addr32 block, uint32_t size);

// The record converters over the current song, bounded by the block set
// with SetSwapBlock.  `end` bounds the cells of an event list.
void ConvertEventList(host::Addr32 first, host::Addr32 end, bool specialEvents, ByteOrderTarget to);
void ConvertSequence(host::Addr32 header, ByteOrderTarget to);
void ConvertList(uint32_t list, uint32_t mode, ByteOrderTarget to, BigEndianReport& report);
void ConvertEnvObjects(ByteOrderTarget to, BigEndianReport& report);
void ConvertAudioRecords(host::Addr32 item, ByteOrderTarget to);

// Tests: turns a little-endian song image into the image a big-endian
// machine would have written, by the same templates run the other way.
void ConvertSongToBigEndianForTesting(host::Addr32 block, uint32_t size);

// The report of the last ConvertBigEndianSong.
const BigEndianReport& LastBigEndianReport();

}  // namespace orvandel
