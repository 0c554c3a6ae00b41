// A MIDI file read into a new song whose default instruments are missing
// (as when they could not be made): every track's instrument then reads as
// object 0, and a track's instrument name must not land there.
#include "song/midi_file_import.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/environment_object.h"
#include "song/list_item.h"
#include "song/midi_file_reader.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "tests/song/midi_test_files.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::EndOfTrack;
using testing::Ev;
using testing::File;
using testing::MetaText;
using testing::Track;

class MidiImportWithoutObjectsTest : public testing::SongFixture {
 protected:
  void TearDown() override {
    SetCurrentSong(0);
    if (block) DisposeHandle(block);
    SongFixture::TearDown();
  }
  // A new song made as an import makes it, then without the instruments
  // of the channels (objects 64 to 128).
  void NewSongWithoutInstruments() {
    constexpr uint32_t kSize = 1u << 20;
    block = NewHandle(kSize);
    ASSERT_NE(block, Handle{0});
    HLock(block);
    const Ptr32 song = HandleData(block);
    std::memset(host::HostPtr(song), 0, 64 * 1024);
    SongHeaderRef(song).SetBlockEnd(song + kSize - kBlockEndGap);
    SetCurrentSong(song);
    InitNewSongInBlock();
    ASSERT_TRUE(IsSong(song));
    for (int32_t n = 64; n <= 128; n += 4) {
      ASSERT_NE(GetSongItem(song, kEnvObjectList, n), 0u) << n;
      ListSlotRef(ListStart(song, kEnvObjectList) + static_cast<uint32_t>(n)).SetItem(0);
      ASSERT_EQ(GetSongItem(song, kEnvObjectList, n), 0u) << n;
    }
  }
  Handle block = 0;
};

TEST_F(MidiImportWithoutObjectsTest, AnInstrumentNameNeverRenamesTheMissingObject) {
  NewSongWithoutInstruments();
  const std::string before = reinterpret_cast<const char*>(EnvObjectRef(GetEnvObject(0)).NameField() + 1);
  const Bytes track = Track(Cat({MetaText(0, 0x04, "Strings"), Ev(0, {0x90, 60, 100}), EndOfTrack()}));
  const Bytes file = File(1, 96, {track});
  RunningStatusAnswer answer{};
  MidiFileImage image;
  ReadMidiFileImage(file.data(), static_cast<int64_t>(file.size()), answer, MidiReaderHooks{}, image);
  ASSERT_EQ(image.result, 0);
  ASSERT_EQ(image.tracks.size(), 1u);
  ASSERT_EQ(image.tracks[0].instrumentName, "Strings");
  const int read = ReadMidiFile(image);
  ASSERT_TRUE(read == 0 || read == 1) << read;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(EnvObjectRef(GetEnvObject(0)).NameField() + 1)), before);
  EXPECT_NE(before, "Strings");
}

}  // namespace
}  // namespace orvandel
