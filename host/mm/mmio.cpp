/*
 * Walks RIFF files on top of the host's file calls. An MmioFile keeps its own 64-bit position:
 * mmioSeek only changes that number, and mmioRead moves the real file pointer to it before each
 * transfer. mmioDescend reads chunk headers through mmioRead and enters or skips chunks with
 * mmioSeek; mmioAscend later steps past a chunk using the fields mmioDescend filled in. A handle
 * from mmioOpenA is owned by the caller until mmioClose frees it.
 */
#include "host/mm/mmio.h"

#include <algorithm>
#include <new>

#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/kernel/handles.h"

namespace host {

struct MmioFile {
  HANDLE file = 0;
  // Taken once at open; end-relative seeks and the end test in mmioRead rely on it.
  int64_t size = 0;
  int64_t position = 0;
};

namespace {

bool MmioPositionAt(MmioFile* f, int64_t at) {
  // 0xFFFFFFFF can also be the low half of a valid position, so only the last error tells a
  // failure apart. It is cleared first so that an older error is not taken for this call's.
  SetLastError(ERROR_SUCCESS);
  LONG high = static_cast<LONG>(at >> 32);
  DWORD low = SetFilePointer(f->file, static_cast<LONG>(at & 0xFFFFFFFF), &high, FILE_BEGIN);
  if (low == 0xFFFFFFFFu && GetLastError() != ERROR_SUCCESS) return false;
  return true;
}

// Reads exactly `n` bytes at the current position; false when fewer come.
bool MmioReadExact(MmioFile* f, void* out, LONG n) { return mmioRead(f, static_cast<char*>(out), n) == n; }

// Built byte by byte, so neither the host's byte order nor alignment matters: 24 00 00 00 in hex
// gives 36.
uint32_t MmioLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

HMMIO mmioOpenA(const char* path, void* info, DWORD flags, UINT* error) {
  (void)info;
  if (error) *error = 0;
  if (!path || (flags & (MMIO_WRITE | MMIO_READWRITE))) {
    if (error) *error = MMIOERR_CANNOTOPEN;
    return nullptr;
  }
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
  if (file == INVALID_HANDLE_VALUE || file == 0) {
    if (error) *error = MMIOERR_FILENOTFOUND;
    return nullptr;
  }
  auto* f = new (std::nothrow) MmioFile;
  if (!f) {
    CloseHandle(file);
    if (error) *error = MMIOERR_CANNOTOPEN;
    return nullptr;
  }
  f->file = file;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  f->size = static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
  return f;
}

UINT mmioClose(HMMIO f, UINT flags) {
  (void)flags;
  if (!f) return MMIOERR_INVALIDFILE;
  CloseHandle(f->file);
  delete f;
  return 0;
}

int64_t mmioFileSize(HMMIO f) { return f ? f->size : 0; }

LONG mmioRead(HMMIO f, char* buffer, LONG bytes) {
  if (!f || bytes < 0 || (!buffer && bytes)) return -1;
  // mmioSeek accepts positions past the end, so the position may exceed the size; that reads as
  // end of file.
  if (bytes == 0 || f->position >= f->size) return 0;
  if (!MmioPositionAt(f, f->position)) return -1;
  DWORD read = 0;
  if (!ReadFile(f->file, buffer, static_cast<DWORD>(bytes), &read, nullptr)) return -1;
  // Advances by what was delivered, so after a short read the position follows the last byte
  // received.
  f->position += read;
  return static_cast<LONG>(read);
}

int64_t mmioSeek(HMMIO f, int64_t offset, int origin) {
  if (!f) return -1;
  int64_t base = origin == SEEK_CUR_MMIO ? f->position : origin == SEEK_END_MMIO ? f->size : 0;
  if (origin != SEEK_SET_MMIO && origin != SEEK_CUR_MMIO && origin != SEEK_END_MMIO) return -1;
  int64_t at = base + offset;
  if (at < 0) return -1;
  f->position = at;
  return at;
}

UINT mmioDescend(HMMIO f, MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
  if (!f || !ck) return MMIOERR_INVALIDFILE;
  int64_t end = f->size;
  if (parent) end = parent->dwDataOffset + static_cast<int64_t>(parent->cksize);
  // The request is copied out here and *ck is written only on a match, so a failed search leaves
  // it unchanged. The position may have moved by then.
  const FOURCC wantedId = ck->ckid;
  const FOURCC wantedType = ck->fccType;
  for (;;) {
    int64_t at = f->position;
    if (at + 8 > end) return MMIOERR_CHUNKNOTFOUND;
    uint8_t header[8];
    if (!MmioReadExact(f, header, 8)) return MMIOERR_CHUNKNOTFOUND;
    MMCKINFO found;
    found.ckid = MmioLe32(header);
    found.cksize = MmioLe32(header + 4);
    found.dwDataOffset = at + 8;
    found.dwFlags = 0;
    // Summed in 64 bits, so a size near 4 GiB cannot wrap round to a small offset.
    const int64_t dataEnd = found.dwDataOffset + static_cast<int64_t>(found.cksize);
    // A chunk that claims more than its parent holds ends the search.
    if (parent && dataEnd > end) return MMIOERR_CHUNKNOTFOUND;
    bool container = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
    if (container) {
      // The type is the first four bytes of the container's data and counts towards cksize.
      if (found.cksize < 4) return MMIOERR_CHUNKNOTFOUND;
      uint8_t type[4];
      if (!MmioReadExact(f, type, 4)) return MMIOERR_CHUNKNOTFOUND;
      found.fccType = MmioLe32(type);
    }
    bool match = false;
    if (flags & MMIO_FINDRIFF) {
      match = found.ckid == FOURCC_RIFF && found.fccType == wantedType;
    } else if (flags & MMIO_FINDLIST) {
      match = found.ckid == FOURCC_LIST && found.fccType == wantedType;
    } else if (flags & MMIO_FINDCHUNK) {
      match = found.ckid == wantedId;
    } else {
      match = true;
    }
    if (match) {
      *ck = found;
      // For a container this is just after the type, where its first child's header starts, so the
      // next mmioDescend can take this chunk as parent.
      mmioSeek(f, found.dwDataOffset + (container ? 4 : 0), SEEK_SET_MMIO);
      return 0;
    }
    // Skipped by seeking: padded to an even size.
    mmioSeek(f, dataEnd + (found.cksize & 1), SEEK_SET_MMIO);
  }
}

UINT mmioAscend(HMMIO f, MMCKINFO* ck, UINT flags) {
  (void)flags;
  if (!f || !ck) return MMIOERR_INVALIDFILE;
  // Computed from the chunk, not the current position, so it works wherever reading stopped. Data
  // at 20 with size 5 ends at 25, padded to 26.
  int64_t end = ck->dwDataOffset + static_cast<int64_t>(ck->cksize) + (ck->cksize & 1);
  return mmioSeek(f, end, SEEK_SET_MMIO) < 0 ? MMIOERR_CANNOTSEEK : 0;
}

}  // namespace host
