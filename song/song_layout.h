// Layout of a song block: every offset, width and default of the song
// header, the root slots and the lists they bound, the sequence header, the
// track entry and the end markers.  All offsets are bytes from the start of
// the record they belong to; every multi-byte field is little-endian and is
// read and written through the helpers of host/mem/bytes.h.
#pragma once

#include <cstdint>

namespace orvandel {

// ---- Block layout ----
inline constexpr uint32_t kSongHeaderBytes = 382;      // SongHeader
inline constexpr uint32_t kDisplayHeader = 382;        // DisplayHeader: the same layout again
inline constexpr uint32_t kSettingsA = 764;            // 122 bytes, cleared by NewSong
inline constexpr uint32_t kSettingsABytes = 122;
inline constexpr uint32_t kBigEndianConversions = 885;  // byte count of big-endian conversions
inline constexpr uint32_t kSettingsB = 886;            // 1002 bytes
inline constexpr uint32_t kSettingsBBytes = 1002;
inline constexpr uint32_t kSongFlags = 1884;           // u32: bit 1 a damaged sequence was found
inline constexpr uint32_t kSongFlagDamagedSequence = 0x02;
inline constexpr uint32_t kRootSlots = 1888;           // 36 x u32
inline constexpr uint32_t kRootSlotCount = 36;
inline constexpr uint32_t kMasterpointers = 2032;      // the slot arrays of all lists
inline constexpr uint32_t kBlockEndGap = 64;           // the block end field lies this far below the real end

// ---- SongHeader fields (width in the comment; default after a new song) ----
inline constexpr uint32_t kSongMagic = 0;                 // u32
inline constexpr uint32_t kSongVersion = 4;               // i16, 1200
inline constexpr uint32_t kSongConstant6 = 6;             // i16, 12
inline constexpr uint32_t kSongConstant8 = 8;             // i16, 0
inline constexpr uint32_t kSongRootSlotCountField = 10;   // u16, 36
inline constexpr uint32_t kSongSelfAddress = 12;          // u32, the block's own address
inline constexpr uint32_t kSongRootFolder = 16;           // i32, 4
inline constexpr uint32_t kSongEngineState20 = 20;        // i16, 0
inline constexpr uint32_t kSongEngineObjectList = 22;     // u32, engine copy of root slot +1968
inline constexpr uint32_t kSongEngineSequenceList = 26;   // u32, engine copy of root slot +1980
inline constexpr uint32_t kSongRecvec = 30;               // u32, start of the record area
inline constexpr uint32_t kSongBlockEnd = 34;             // u32, block address + size - 64
inline constexpr uint32_t kSongPosition = 38;             // i32, 0x960000
inline constexpr uint32_t kSongTransportPosition = 42;    // i32
inline constexpr uint32_t kSongBusy = 46;                 // byte: 255 locked, 0 rebuild, 1 valid
inline constexpr uint32_t kSongActiveState = 47;          // byte, 1 once made the active song
inline constexpr uint32_t kSongEngineFlags = 48;          // byte, bit 0 just located
inline constexpr uint32_t kSongEngineState49 = 49;        // byte
inline constexpr uint32_t kSongEngineWords50 = 50;        // 8 x u32
inline constexpr uint32_t kSongEngineState82 = 82;        // u32
inline constexpr uint32_t kSongByte87 = 87;               // byte, 3
inline constexpr uint32_t kSongEnginePointers = 90;       // 15 x u32
inline constexpr uint32_t kSongRecordInputObject = 122;   // u32, refreshed with the engine copies
inline constexpr uint32_t kSongStateBytes150 = 150;       // 80 x byte
inline constexpr uint32_t kSongPlaying = 230;             // byte
inline constexpr uint32_t kSongRunning = 231;             // byte
inline constexpr uint32_t kSongPaused = 232;              // byte
inline constexpr uint32_t kSongTransportState233 = 233;   // byte
inline constexpr uint32_t kSongRecording = 234;           // byte
inline constexpr uint32_t kSongRecordRestart = 235;       // byte
inline constexpr uint32_t kSongSolo = 236;                // byte
inline constexpr uint32_t kSongTransportState237 = 237;   // byte
inline constexpr uint32_t kSongSignatureNumerator = 238;  // byte, 4
inline constexpr uint32_t kSongSignatureDenominator = 239;  // byte code, 2
inline constexpr uint32_t kSongDivision = 240;            // byte, 7
inline constexpr uint32_t kSongSmpteFormat = 241;         // byte, 1
inline constexpr uint32_t kSongCycle = 242;               // byte
inline constexpr uint32_t kSongPunch = 243;               // byte
inline constexpr uint32_t kSongSyncMode = 244;            // byte, 0
inline constexpr uint32_t kSongExternalSyncMode = 245;    // byte, 8
inline constexpr uint32_t kSongTransportValue246 = 246;   // u32
inline constexpr uint32_t kSongEnd = 250;                 // i32, 0xC4E0000
inline constexpr uint32_t kSongSavedPosition = 254;       // i32, 0x960000
inline constexpr uint32_t kSongLeftLocator = 258;         // i32, 0x960000
inline constexpr uint32_t kSongRightLocator = 262;        // i32, 0xD20000
inline constexpr uint32_t kSongPunchIn = 266;             // i32, 0xA50000
inline constexpr uint32_t kSongPunchOut = 270;            // i32, 0xC30000
inline constexpr uint32_t kSongStartOffset = 274;         // i32, 0x870000
inline constexpr uint32_t kSongTransportValue278 = 278;   // u32
inline constexpr uint32_t kSongTempo = 282;               // i32, 1200000
inline constexpr uint32_t kSongTransportValue286 = 286;   // u32
inline constexpr uint32_t kSongRecordFolder = 290;        // i16, 4
inline constexpr uint32_t kSongRecordTrack = 292;         // i16, 1
inline constexpr uint32_t kSongScreenset = 294;           // i16, 1
inline constexpr uint32_t kSongViewState296 = 296;        // 2 x i16
inline constexpr uint32_t kSongHeaderSize = 300;          // i16, 382
inline constexpr uint32_t kSongField302 = 302;            // i16
inline constexpr uint32_t kSongModified = 304;            // byte
inline constexpr uint32_t kSongOptions305 = 305;          // byte
inline constexpr uint32_t kSongClickSwitches = 306;       // byte, 0x10
inline constexpr uint32_t kSongOptions307 = 307;          // byte
inline constexpr uint32_t kSongTransportFlags = 308;      // byte
inline constexpr uint32_t kSongRecordOptions = 309;       // byte, 5
inline constexpr uint32_t kSongLastChosenSequence = 310;  // u32
inline constexpr uint32_t kSongLastLaunchSequence = 314;  // u32
inline constexpr uint32_t kSongState318 = 318;            // u32
inline constexpr uint32_t kSongPreRoll = 322;             // signed byte, 1
inline constexpr uint32_t kSongOption323 = 323;           // byte
inline constexpr uint32_t kSongCopySettings = 324;        // 3 x u32
inline constexpr uint32_t kSongSettings336 = 336;         // 2 x i16
inline constexpr uint32_t kSongSettings340 = 340;         // 2 x byte
inline constexpr uint32_t kSongChase = 342;               // i16, 128
inline constexpr uint32_t kSongSetting344 = 344;          // byte, 16
inline constexpr uint32_t kSongSetting345 = 345;          // byte
inline constexpr uint32_t kSongSettings346 = 346;         // 22 x byte
inline constexpr uint32_t kSongSetting349 = 349;          // byte
inline constexpr uint32_t kSongBankSelectMethod = 350;    // byte
inline constexpr uint32_t kSongMixerControllers = 352;    // 7 x byte
inline constexpr uint32_t kSongSetting360 = 360;          // byte
inline constexpr uint32_t kSongSettings368 = 368;         // 3 x i16
inline constexpr uint32_t kSongSetting372 = 372;          // i16, -1
inline constexpr uint32_t kSongSettings374 = 374;         // 8 x byte

// The state part copied into the DisplayHeader: +230..+381 to +612..+763.
inline constexpr uint32_t kSongStatePart = 230;
inline constexpr uint32_t kSongStatePartBytes = 152;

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

// ---- Root slots: the lists, named by the offset of their root slot ----
using SongListId = uint32_t;
inline constexpr SongListId kWindowLayoutList = 1888;
inline constexpr SongListId kSignatureList = 1892;
inline constexpr SongListId kInstrumentSetList = 1896;
inline constexpr SongListId kTempoList = 1900;
inline constexpr SongListId kTextStyleList = 1904;
inline constexpr SongListId kMarkerList = 1912;
inline constexpr SongListId kFixedRecordList = 1928;
inline constexpr SongListId kCountedRecordList = 1932;  // first field 0x8000: size is the distance
inline constexpr SongListId kScoreStyleList = 1936;
inline constexpr SongListId kGlobalObjectList = 1944;
inline constexpr SongListId kUndoRecordList = 1948;
inline constexpr SongListId kUndoEventList = 1952;
inline constexpr SongListId kEnvObjectList = 1968;
inline constexpr SongListId kEnvObjectListEnd = 1972;
inline constexpr SongListId kCycleList = 1976;
inline constexpr SongListId kSequenceList = 1980;
inline constexpr uint32_t kNullObjectSlot = 2024;  // address of the NullObject, end of list 33
inline constexpr uint32_t kPseqSlot = 2028;        // the record sequence
inline constexpr SongListId kLastList = 2020;      // list 33

// ---- Sequence header ----
inline constexpr uint32_t MSEQ = 148;                   // the least header length
inline constexpr uint32_t kSeqSevstart = 0;             // i16: offset of the first event cell
inline constexpr uint32_t kSeqCompileFlags = 2;         // u16
inline constexpr uint32_t kSeqTrackTableLength = 4;     // i16: bytes, a multiple of 14
inline constexpr uint32_t kSeqStyleCopyLength = 6;      // i16: 0..8000, even
inline constexpr uint32_t kSeqTrackEntrySizeField = 8;  // byte: 14
inline constexpr uint32_t kSeqName = 14;                // char[32]
inline constexpr uint32_t kSeqNameBytes = 32;
inline constexpr uint32_t kSeqLength = 50;              // i32
inline constexpr uint32_t kSeqSignature = 54;           // i16
inline constexpr uint32_t kSeqFlags = 56;               // u16: bit 1 folder
inline constexpr uint16_t kSeqFlagFolder = 0x02;
inline constexpr uint32_t kSeqParameters = 60;          // 64 bytes
inline constexpr uint32_t kSeqScoreSetting = 62;        // i16: 0x5400 in the template
inline constexpr uint32_t kSeqWord78 = 78;              // u32 (orphan mark, with +82)
inline constexpr uint32_t kSeqWord82 = 82;              // u32
inline constexpr uint32_t kSeqRecordSettings = 90;      // 30 bytes in pseq
inline constexpr uint32_t kSeqRecordSettingsBytes = 30;
inline constexpr uint32_t kSeqInstrument = 124;         // i16
inline constexpr uint32_t kSeqTrackNumber = 130;        // i16
inline constexpr uint32_t kSeqAliasCount = 132;         // u16
inline constexpr uint32_t kSeqParent = 134;             // i32
inline constexpr uint32_t kSeqAbsoluteStart = 138;      // i32
inline constexpr uint32_t kSeqTrackTable = 148;         // folders: 14-byte entries
inline constexpr int32_t kSeqTemplateLength = 0x70000000;
inline constexpr int16_t kSeqTemplateScoreSetting = 0x5400;
inline constexpr int32_t kMaxStyleCopyLength = 8000;
inline constexpr int32_t kSeqLengthMin = 61440;
inline constexpr int32_t kSeqLengthMax = 0x7D3E0000;

// ---- Event cells ----
inline constexpr uint32_t kEventCellSize = 6;
inline constexpr uint32_t kEndMarkerThreshold = 0x7F000000u;  // first word at or above: end of list
inline constexpr uint32_t kEndMarker = 0x7FFFFFFFu;
inline constexpr uint32_t kSequenceEndMarker = 0x7FFFFFF1u;  // written by InitSequence
inline constexpr uint32_t kFreshSequenceBytes = MSEQ + kEventCellSize;  // 154

// ---- Track entry (14 bytes; track k >= 1 at +134 + 14k) ----
inline constexpr uint32_t kTrackEntrySize = 14;
inline constexpr uint32_t kTrackOne = 0;           // byte: 1
inline constexpr uint32_t kTrackFlags1 = 1;        // 2 bytes
inline constexpr uint32_t kTrackFlags3 = 3;        // byte: bit 0 cleared on every inserted track
inline constexpr uint32_t kTrackFlags4 = 4;        // u16
inline constexpr uint32_t kTrackInstrument = 6;    // i16
inline constexpr uint32_t kTrackLaunchCount = 8;   // i16
inline constexpr uint32_t kTrackWord10 = 10;       // u32

// ---- Environment objects (the part the song side reads) ----
inline constexpr uint32_t kObjectSize = 0;       // u16 total size
inline constexpr uint32_t kObjectByte2 = 2;      // byte
inline constexpr uint32_t kObjectType = 3;       // byte
inline constexpr uint32_t kObjectIcon = 54;      // i16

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
