// Byte places in a song block for the tests that write raw bytes on
// purpose: damaged fixtures (a slot or pointer set to a wrong value) and
// file images checked byte for byte.  Everything else goes through the
// views of song/song_header.h; tests/song/record_views_test.cpp pins the
// views to these same places.
#pragma once

#include <cstdint>

namespace orvandel::testing::song_bytes {

inline constexpr uint32_t kRootFolder = 16;             // i32 of the SongHeader
inline constexpr uint32_t kRecvec = 30;                 // u32 of the SongHeader
inline constexpr uint32_t kTempo = 282;                 // i32 of the SongHeader
inline constexpr uint32_t kSettingsA = 764;             // the first settings area, unused by the tests' songs
inline constexpr uint32_t kBigEndianConversions = 885;  // byte
inline constexpr uint32_t kNullObjectSlot = 2024;       // root slot: the NullObject
inline constexpr uint32_t kPseqSlot = 2028;             // root slot: the record sequence

}  // namespace orvandel::testing::song_bytes

// Byte places in a sequence header, for fixtures that write or check its
// bytes one by one.
namespace orvandel::testing::sequence_bytes {

inline constexpr uint32_t kName = 14;     // 32 bytes
inline constexpr uint32_t kLength = 50;   // i32
inline constexpr uint32_t kWord78 = 78;   // u32: the orphan mark's first word
inline constexpr uint32_t kWord82 = 82;   // u32: its second word
// The playback-quantize settings: range, swing and the modifier bytes.
inline constexpr uint32_t kQuantizeRange = 90;
inline constexpr uint32_t kSwing = 94;
inline constexpr uint32_t kQuantizeModifier102 = 102;
inline constexpr uint32_t kQuantizeModifier106 = 106;
inline constexpr uint32_t kQuantizeModifier107 = 107;
inline constexpr uint32_t kQuantizeModifier = 116;

}  // namespace orvandel::testing::sequence_bytes
