// Song files for the file and document tests: a song built as a new
// document builds it, its file image, images moved to another address, and
// a scratch folder for files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_commands.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "engine/transport_operations.h"
#include "host/mem/bytes.h"
#include "platform/preferences.h"
#include "platform/song_document_commands.h"
#include "song/documents.h"
#include "song/open_songs.h"
#include "song/song_files.h"
#include "song/song_load_hooks.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {

namespace fs = std::filesystem;

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SongFileFixture : public EventSongFixture {
 protected:
  static constexpr uint32_t kImageBlock = 256 * 1024;

  void SetUp() override {
    EventSongFixture::SetUp();
    folder_ = fs::temp_directory_path() / ("orvandel-songfiles-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Opening and saving add recent files to the registry: a home of the
    // test's own keeps them out of the user's.
    if (const char* old = std::getenv("ORVANDEL_HOME")) savedHome_ = old;
    // Opening a song makes its folder the current one, as the program does;
    // the folder goes at the end, so the process's comes back then.
    std::error_code cwdError;
    savedCwd_ = fs::current_path(cwdError);
    fs::create_directories(folder_ / "home");
    ::setenv("ORVANDEL_HOME", (folder_ / "home").c_str(), 1);
    ResetDocumentsForTesting();
    ResetDocumentCommandsForTesting();
    ResetSongLoadHooksForTesting();
    ResetTransportForTesting();
    ClearOpenSongs();
    Preferences().SetSharedOptions(0);
    Preferences().SetOptionBits337(0);
    // A song made the way a new document makes it: through the loader.
    song = MakeSongBlock(kImageBlock);
    ASSERT_EQ(LoadSongImage(song, kImageBlock, LoadMode::kNew), LoadResult::kNewSong);
    SetCurrentSong(song);
    UpdateLocatorMarkers();
    root = SongHeaderRef(song).RootFolder();
    alerts().clear();
  }

  void TearDown() override {
    ResetDocumentsForTesting();
    ClearOpenSongs();
    Preferences().SetSharedOptions(0);
    // Opening a song opened the MIDI ports and started the engine timer, as
    // the program does: both end with the test, or the next test's locates
    // wait for an engine that plays nothing of its song.
    if (MidiPortsOpen()) CloseMidiPorts();
    StopMidiTimer();
    // Commands the stopped engine never ran go with it.
    ResetEngineCommands();
    EventSongFixture::TearDown();
    if (savedHome_) {
      ::setenv("ORVANDEL_HOME", savedHome_->c_str(), 1);
    } else {
      ::unsetenv("ORVANDEL_HOME");
    }
    std::error_code ec;
    if (!savedCwd_.empty()) fs::current_path(savedCwd_, ec);
    fs::remove_all(folder_, ec);
  }
  std::optional<std::string> savedHome_;
  fs::path savedCwd_;

  // The bytes a save writes for `s`: the block up to the file length, free
  // space behind the record area's end cell as zeros.
  std::vector<uint8_t> FileImage(SongPtr s) {
    uint32_t length = SongFileLength(s);
    std::vector<uint8_t> bytes(length, 0);
    uint32_t used = std::min(length, RecvecOf(s) + 6 - s);
    std::memcpy(bytes.data(), host::HostPtr(s), used);
    return bytes;
  }

  // A fresh block holding `bytes` (with room behind them), loaded.
  LoadResult LoadBytes(const std::vector<uint8_t>& bytes, SongPtr* out, uint32_t blockSize = kImageBlock) {
    SongPtr block = MakeSongBlock(std::max<uint32_t>(blockSize, static_cast<uint32_t>(bytes.size()) + 4096));
    std::memcpy(host::HostPtr(block), bytes.data(), bytes.size());
    *out = block;
    uint32_t size = std::max<uint32_t>(blockSize, static_cast<uint32_t>(bytes.size()) + 4096);
    return LoadSongImage(block, size, LoadMode::kOpen, static_cast<uint32_t>(bytes.size()));
  }

  fs::path folder_;
};

}  // namespace orvandel::testing
