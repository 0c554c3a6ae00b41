// A scripted run of the program on a song file the test builds: the event
// fixture's song saved as a file in a scratch folder of the test's own
// (with a home inside), the program started there with a script and that
// file, and the file the program saved read back into a block of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/song_block.h"
#include "song/song_files.h"
#include "song/song_layout.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing_support {

class SongFileScriptTest : public orvandel::testing::EventSongFixture {
 protected:
  // The scratch folder is `folderName` and the process id; the song file
  // in it `fileName`.
  SongFileScriptTest(std::string folderName, std::string fileName)
      : folderName_(std::move(folderName)), fileName_(std::move(fileName)) {}

  void SetUp() override {
    EventSongFixture::SetUp();
    dir_ = std::filesystem::temp_directory_path() / (folderName_ + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "home");
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    EventSongFixture::TearDown();
  }

  // Writes the fixture's song as the file, as a save writes it: the block
  // up to the file length, free space behind the record area's end cell as
  // zeros.
  void WriteSongFile() {
    const uint32_t length = SongFileLength(song);
    ASSERT_GT(length, 0u);
    const uint32_t used = RecvecOf(song) + kEventCellSize - song;
    std::vector<char> bytes(length, 0);
    std::memcpy(bytes.data(), host::HostPtr(song), std::min(length, used));
    std::ofstream out(dir_ / fileName_, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Loads the file (as the program saved it) into a block of its own and
  // makes it the current song.
  void LoadSavedFile() {
    std::ifstream in(dir_ / fileName_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0u);
    const uint32_t size = static_cast<uint32_t>(bytes.size()) + kBigBlock;
    Ptr32 block = MakeSongBlock(size);
    std::memcpy(host::HostPtr(block), bytes.data(), bytes.size());
    SetCurrentSong(block);
    ASSERT_EQ(LoadSongImage(block, size, LoadMode::kOpen, static_cast<uint32_t>(bytes.size())), LoadResult::kLoaded);
    ASSERT_TRUE(IsSong(CurrentSong()));
  }

  // Runs the program in the folder with the script `text`, opening the
  // song file.
  ProgramRun Run(const std::string& script) { return RunScriptIn(dir_, script, fileName_); }

  std::filesystem::path dir_;

 private:
  std::string folderName_;
  std::string fileName_;
};

}  // namespace orvandel::testing_support
