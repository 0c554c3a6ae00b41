// Song files and loading.
//
// A song file is the memory image of its song block, from the first byte
// up to `recvec` + 100.  Loading turns such an image, read into a
// document's song block, back into a live song: it is checked (a file is
// outside input: see song/song_validation.h), converted from older format
// versions, relocated to its new address, cleaned of state that must not
// survive a reload and completed with defaults.  An image that fails is
// replaced by a new song.  Saving writes the block from its first byte.
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

struct Document;

inline constexpr int16_t kOldestSongVersion = 601;
inline constexpr int16_t kNewestSongVersion = 1300;
inline constexpr uint32_t kSmallestSongFile = 2032;  // this many bytes or fewer are refused
inline constexpr uint32_t kFormat15Gap = 1002;       // bytes the 1.5 format inserted at +886
inline constexpr uint32_t kRecordSettingsBytes = 30;

enum class LoadMode { kOpen, kNew };
enum class LoadResult { kLoaded, kNewSong, kRefused };

// The format version the song file being loaded had before loading raised
// it (the header's version as the file held it); for a new song the
// current format version.
int16_t LoadedFileVersion();

// Relocates the current song by its self address (+12): every root slot
// and every nonzero masterpointer moves by the distance the block moved.
// A self address of 0 is taken as the block's own (a block built in place).
void RelocateSong();

// The 1.5 conversion of a version-1000-or-older image in the current song:
// 1002 zero bytes at +886, version 1001, the self address lowered so that
// the relocation moves every pointer by 1002 more.  The block (its block
// end set) must have room for the moved bytes.  Answers whether it ran.
bool ConvertTo15Format();

// Checks and loads the image in the locked block at its final address
// (mode open), or builds a new song there (mode new).  `fileBytes` is how
// many bytes of the block the file filled (0: the whole block).  A refused
// image is reported by alert and replaced by a new song (kRefused); the
// caller makes the document untitled so that no save overwrites the file.
LoadResult LoadSongImage(Ptr32 block, uint32_t size, LoadMode mode, uint32_t fileBytes = 0);

// Makes the current (just loaded) song the playing song and puts back its
// transport state.  1 with an alert when there is no current song, else 0.
int AttachLoadedSong();

// The prepare-save callback of song documents: the saved position, the
// screenset, the record settings into pseq, the modified byte cleared.
int32_t PrepareSongSave(Document* document, int32_t argument);
// The bytes a save writes: recvec - block + 100, raised to pseq - block +
// 248; 0 when that is 2032 or less or the song is not valid.
uint32_t SongFileLength(SongPtr song);
// The write callback of song documents: writes the document's block to its
// open file.  0, 1 (refused, with an alert) or a system error code; a
// short write is kDocShortWrite.  Bytes behind the record area's end cell
// are free space and are written as zeros.
int32_t WriteSong(Document* document, int32_t argument);

// Releases the current song: its score caches, the engine when it is the
// active song, its notices and its place in the open-song list; the magic
// becomes the released one.  No current song afterwards.
void unbuild_memory();

// Removes every event cell of the NullObject.
void ClearNullObjectEvents();
// Makes sure the root folder has a track playing object 32 (the sample
// player).
void EnsureSamplePlayerTrack();

// The record settings (the parameters given to newly recorded sequences),
// kept program-wide and saved in pseq +90..+119.
std::array<uint8_t, kRecordSettingsBytes>& RecordSettings();
// Their value at start: quantize index -14, bytes 15 .. 17 0xFF, the
// neutral LaunchParameters 00 00 06 86 00 00 at 18, everything else 0.
std::array<uint8_t, kRecordSettingsBytes> InitialRecordSettings();
// The playing byte and sync mode a loaded song carries to AttachLoadedSong.
struct SavedTransportState {
  uint8_t playing = 0;
  uint8_t syncMode = 0;
};
SavedTransportState SavedTransport();

}  // namespace orvandel
