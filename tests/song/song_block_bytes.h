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
