// Layout values of a song block: magic numbers, positions, the defaults of a
// new song, the event-cell markers, limits and headroom.  The offsets of the
// block's records live with their views: the header, the block's fixed part
// and the root slots in song/song_header.h, the sequence header and the track
// entry in song/sequence_header.h, the environment object in
// song/environment_object.h; this header gathers them for its users.
#pragma once

#include <cstdint>

#include "song/environment_object.h"
#include "song/sequence_header.h"
#include "song/song_header.h"

namespace orvandel {

// ---- Values ----
inline constexpr uint32_t kSongMagicValid = 0xABC04713u;
inline constexpr uint32_t kSongMagicReleased = 0xABC04712u;
inline constexpr uint32_t kSongMagicBigEndian = 0x1347C0ABu;
inline constexpr int16_t kSongFormatVersion = 1200;
inline constexpr uint8_t kBusyLocked = 255;
inline constexpr uint8_t kBusyRebuild = 0;
inline constexpr uint8_t kBusyValid = 1;

// Positions (ticks << 8 at 960 ticks per quarter note).
inline constexpr int32_t kPositionBar0 = 0x870000;
inline constexpr int32_t kPositionBar1 = 0x960000;
inline constexpr int32_t kPositionBar2 = 0xA50000;
inline constexpr int32_t kPositionBar4 = 0xC30000;
inline constexpr int32_t kPositionBar5 = 0xD20000;
inline constexpr int32_t kPositionBar201 = 0xC4E0000;
inline constexpr int32_t kDefaultTempo = 1200000;

// Header defaults of a new song (after NewSong and the transport defaults).
inline constexpr int16_t kDefaultConstant6 = 12;
inline constexpr int32_t kDefaultRootFolder = 4;
inline constexpr uint8_t kDefaultByte87 = 3;
inline constexpr uint8_t kDefaultSignatureNumerator = 4;
inline constexpr uint8_t kDefaultSignatureCode = 2;  // a quarter note
inline constexpr uint8_t kDefaultDivision = 7;       // a sixteenth, 240 ticks
inline constexpr uint8_t kDefaultSmpteFormat = 1;    // 25 fps
inline constexpr uint8_t kDefaultExternalSyncMode = 8;
inline constexpr int32_t kDefaultSongPosition = kPositionBar1;
inline constexpr int32_t kDefaultSongEnd = kPositionBar201;
inline constexpr int32_t kDefaultLeftLocator = kPositionBar1;
inline constexpr int32_t kDefaultRightLocator = kPositionBar5;
inline constexpr int32_t kDefaultPunchIn = kPositionBar2;
inline constexpr int32_t kDefaultPunchOut = kPositionBar4;
inline constexpr int32_t kDefaultStartOffset = kPositionBar0;
inline constexpr int16_t kDefaultRecordFolder = 4;
inline constexpr int16_t kDefaultRecordTrack = 1;
inline constexpr int16_t kDefaultScreenset = 1;
inline constexpr uint8_t kDefaultClickSwitches = 0x10;  // ORed in
inline constexpr uint8_t kDefaultRecordOptions = 5;
inline constexpr int8_t kDefaultPreRoll = 1;
inline constexpr int16_t kDefaultChase = 128;
inline constexpr uint8_t kDefaultSetting344 = 16;
inline constexpr int16_t kDefaultSetting372 = -1;

// ---- Event cells ----
inline constexpr uint32_t kEventCellSize = 6;
inline constexpr uint32_t kEndMarkerThreshold = 0x7F000000u;  // first word at or above: end of list
inline constexpr uint32_t kEndMarker = 0x7FFFFFFFu;
inline constexpr uint32_t kSequenceEndMarker = 0x7FFFFFF1u;  // written by InitSequence
inline constexpr uint32_t kFreshSequenceBytes = MSEQ + kEventCellSize;  // 154

// ---- Limits ----
inline constexpr int32_t kMaxSequenceNumber = 32000;
inline constexpr int kMaxFolderDepth = 40;

// ---- Headroom ----
inline constexpr uint32_t kInsertHeadroom = 256;    // must stay free below the block end
inline constexpr uint32_t kLowSongMemory = 1792;    // a song below this much free space is low
inline constexpr uint32_t kSongSlack = 6000;        // every song keeps this much after redistribution
inline constexpr uint32_t kFileSizeExtra = 100;     // the file holds recvec - block + 100 bytes
inline constexpr uint32_t kInsTailBytes = 32;       // ins moves the tail up to recvec + 32

}  // namespace orvandel

