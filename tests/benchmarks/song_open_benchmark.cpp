// Figures for opening a large song file: a song of about 10 MB (a generated
// MIDI file imported) is saved as a song file, then opened again and again
// as the Open command reads a song: the file read into the document's
// block, the block sized for editing, the image checked and relocated.
// Reports p50, p99 and max of the opens (the first one apart: its block
// memory is touched for the first time).  It checks that every opened
// song holds the saved image and exits 1 when not.
//
//   song_open_benchmark            about 10 MB, 21 opens
//   song_open_benchmark --quick    about 10 MB, 5 opens (for CI)
//   song_open_benchmark --mb N     a song of about N MB
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/kernel/files.h"
#include "host/mem/address_space.h"
#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/song_document_commands.h"
#include "platform/song_pointers.h"
#include "song/documents.h"
#include "song/midi_file_import.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "tests/benchmarks/generated_midi_file.h"
#include "tests/benchmarks/run_figures.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;

int alertsSeen = 0;
int CountAlert(int defaultButton, const std::string& text) {
  if (alertsSeen++ < 3) std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

// The song file's bytes: the block up to the record area's end cell, free
// space after it as zeros, as a save writes it.
std::vector<uint8_t> SongFileImage(SongPtr song) {
  uint32_t length = SongFileLength(song);
  std::vector<uint8_t> bytes(length, 0);
  uint32_t used = std::min(length, RecvecOf(song) + 6 - song);
  std::memcpy(bytes.data(), host::HostPtr(song), used);
  return bytes;
}

int Run(bool quick, size_t megabytes) {
  InitMemory();
  SetAlertObserver(&CountAlert);
  // An imported MIDI file makes a song block about twice its size.
  GeneratedMidiFile midi = GenerateMidiFile((megabytes << 20) * 45 / 100);
  Handle imported = 0;
  if (BuildSongFromMidiBytes(&imported, midi.bytes.data(), static_cast<int64_t>(midi.bytes.size())) != 0) {
    std::fprintf(stderr, "the import failed\n");
    return 1;
  }
  std::vector<uint8_t> image = SongFileImage(HandleData(imported));
  SetCurrentSong(0);
  DisposeHandle(imported);
  if (image.empty()) {
    std::fprintf(stderr, "the imported song has no file image\n");
    return 1;
  }
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / ("orvandel_open_" + std::to_string(getpid()) + ".ZSG");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                               static_cast<std::streamsize>(image.size()));
  std::printf("song file: %.1f MB\n", static_cast<double>(image.size()) / (1 << 20));

  const int runs = quick ? 5 : 21;
  std::vector<double> ms;
  bool ok = true;
  for (int i = 0; i < runs && ok; ++i) {
    Document* document = nullptr;
    if (NewDocument(&document) != 0) return 1;
    DisposeHandle(document->songHandle);
    document->songHandle = 0;
    auto t0 = Clock::now();
    document->file = host::CreateFileA(file.c_str(), host::GENERIC_READ, host::FILE_SHARE_READ, nullptr,
                                       host::OPEN_EXISTING, 0, 0);
    int32_t read = document->file != host::INVALID_HANDLE_VALUE ? ReadDocument(document) : -1;
    if (document->file != host::INVALID_HANDLE_VALUE) host::CloseFileHandle(document->file);
    document->file = 0;
    LoadResult loaded = LoadResult::kRefused;
    if (read == 0) {
      Handle handle = document->songHandle;
      uint32_t fileBytes = GetHandleSize(handle);
      HUnlock(handle);
      SetHandleSize(handle, std::max<uint32_t>(fileBytes + 30000, 80000));  // as Open sizes it
      HLock(handle);
      loaded = LoadSongImage(HandleData(handle), GetHandleSize(handle), LoadMode::kOpen, fileBytes);
    }
    auto t1 = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (read != 0 || loaded != LoadResult::kLoaded) {
      std::fprintf(stderr, "open %d: read %d, %s\n", i, read, loaded == LoadResult::kNewSong ? "a new song" : "refused");
      ok = false;
    } else if (SongHeaderRef(HandleData(document->songHandle)).SelfAddress() != HandleData(document->songHandle)) {
      std::fprintf(stderr, "open %d: the song is not relocated to its block\n", i);
      ok = false;
    }
    SetCurrentSong(0);
    CloseDocument(document);
  }
  fs::remove(file);
  if (!ok) return 1;
  const std::vector<double> first(ms.begin(), ms.begin() + 1), warm(ms.begin() + 1, ms.end());
  Report("open, first", first);
  Report("open, again", warm);
  return 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  bool quick = false;
  size_t megabytes = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    if (std::strcmp(argv[i], "--mb") == 0 && i + 1 < argc) megabytes = std::strtoul(argv[++i], nullptr, 10);
  }
  return orvandel::Run(quick, std::max<size_t>(megabytes, 1));
}
