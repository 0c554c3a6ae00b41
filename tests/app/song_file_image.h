// Song files for the end-to-end tests: a new song whose saved position is a
// given bar, so a script's `transport expect-bar` tells which file opened.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/song_files.h"
#include "song/song_header.h"

namespace orvandel::testing_support {

// The file of a new song that `build` completes (given the song's block,
// current while it runs).
template <typename Build>
inline std::vector<uint8_t> NewSongFile(uint32_t size, Build build) {
  InitMemory();
  Handle h = NewHandleClear(size);
  HLock(h);
  Ptr32 block = HandleData(h);
  LoadSongImage(block, size, LoadMode::kNew);
  build(block);
  uint32_t length = SongFileLength(block);
  std::vector<uint8_t> bytes(length, 0);
  std::memcpy(bytes.data(), host::HostPtr(block), std::min(length, RecvecOf(block) + 6 - block));
  SetCurrentSong(0);
  DisposeHandle(h);
  return bytes;
}

// The file of a new song standing at `bar` (bars of four quarter notes).
inline std::vector<uint8_t> SongFileAtBar(int bar) {
  return NewSongFile(200000, [bar](Ptr32 block) {
    SongHeaderRef(block).SetSavedPosition(0x960000 + (bar - 1) * 0xF0000);
  });
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace orvandel::testing_support
