// Buffered reading of RIFF files with the multimedia I/O calls: open, read,
// seek, descend into a chunk (found inside its parent, by id, by RIFF form
// type or LIST type), ascend out of it (odd sizes padded), close.  Only
// reading: nothing here writes a file.
//
// Chunk headers come from outside: a chunk whose header lies past its
// parent's end, or whose data reaches past it, is not found (the search
// ends there); a chunk that is skipped is passed by seeking, so its size
// costs nothing.  Positions are 64-bit.  A parent's end is the end its size
// claims (a file cut short still has its chunks found; reads past the
// file's end deliver fewer bytes).
//
// Any thread; one handle is used by one thread at a time (the caller
// serialises, as a wave file's lock does).
#pragma once

#include <cstdint>

#include "host/types.h"

namespace host {

using FOURCC = uint32_t;
struct MmioFile;
using HMMIO = MmioFile*;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<uint8_t>(a)) | static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8 |
         static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16 | static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24;
}
inline constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
inline constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

inline constexpr DWORD MMIO_READ = 0x00000000;
inline constexpr DWORD MMIO_WRITE = 0x00000001;
inline constexpr DWORD MMIO_READWRITE = 0x00000002;
inline constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
inline constexpr UINT MMIO_FINDCHUNK = 0x0010;
inline constexpr UINT MMIO_FINDRIFF = 0x0020;
inline constexpr UINT MMIO_FINDLIST = 0x0040;

inline constexpr UINT MMIOERR_BASE = 256;
inline constexpr UINT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
inline constexpr UINT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;
inline constexpr UINT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
inline constexpr UINT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
inline constexpr UINT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;
inline constexpr UINT MMIOERR_INVALIDFILE = MMIOERR_BASE + 16;

inline constexpr int SEEK_SET_MMIO = 0;
inline constexpr int SEEK_CUR_MMIO = 1;
inline constexpr int SEEK_END_MMIO = 2;

// One chunk: its id, data size, form or list type (RIFF and LIST chunks),
// and where its data begins in the file.
struct MMCKINFO {
  FOURCC ckid = 0;
  DWORD cksize = 0;
  FOURCC fccType = 0;
  int64_t dwDataOffset = 0;
  DWORD dwFlags = 0;
};

// Opens a file for reading (only MMIO_READ, with or without MMIO_ALLOCBUF);
// null when it cannot be opened, with the reason in `error` when given.
HMMIO mmioOpenA(const char* path, void* info, DWORD flags, UINT* error = nullptr);
UINT mmioClose(HMMIO file, UINT flags);
// Reads up to `bytes`; answers the bytes read (0 at the end), -1 on an
// error.
LONG mmioRead(HMMIO file, char* buffer, LONG bytes);
// Answers the new position, -1 when it would be negative.
int64_t mmioSeek(HMMIO file, int64_t offset, int origin);
// Descends into the next chunk from the current position that matches:
// MMIO_FINDCHUNK its id (ck->ckid), MMIO_FINDRIFF a RIFF chunk of form
// type ck->fccType, MMIO_FINDLIST a LIST chunk of type ck->fccType, none
// the next chunk.  The search stays inside `parent` (the whole file
// without one).  On success the position is at the chunk's data (after
// the type of RIFF and LIST chunks).
UINT mmioDescend(HMMIO file, MMCKINFO* ck, const MMCKINFO* parent, UINT flags);
// Moves past the end of a chunk found by mmioDescend (padded to an even
// size).
UINT mmioAscend(HMMIO file, MMCKINFO* ck, UINT flags);
// The file's size in bytes.
int64_t mmioFileSize(HMMIO file);

}  // namespace host
