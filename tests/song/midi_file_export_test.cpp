// Exporting songs as MIDI files: what an imported file holds survives the
// way back, the file formats by selection, the conductor track, deltas,
// running status, and the replacing write.
#include "song/midi_file_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/preferences.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/midi_file_import.h"
#include "song/midi_file_reader.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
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
using testing::Meta;
using testing::MetaText;
using testing::Track;

class MidiExportTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    // A lone selected Launch exports as a format 0 file unless the
    // preferences say otherwise: the tests start from the default.
    Preferences().SetExportNoSingleLaunch(false);
  }
  void TearDown() override {
    SetCurrentSong(0);
    for (Handle h : built) DisposeHandle(h);
    SongFixture::TearDown();
  }
  void Import(const Bytes& file) {
    Handle h = 0;
    ASSERT_EQ(BuildSongFromMidiBytes(&h, file.data(), static_cast<int64_t>(file.size())), 0);
    built.push_back(h);
  }
  static MidiFileImage Parse(const Bytes& file) {
    RunningStatusAnswer answer = RunningStatusAnswer::kSkip;
    MidiFileImage image;
    ReadMidiFileImage(file.data(), static_cast<int64_t>(file.size()), answer, MidiReaderHooks{}, image);
    return image;
  }
  std::vector<Ptr32> RootLaunches() {
    std::vector<Ptr32> out;
    Ptr32 list = SequenceRef(GetSeqPtr(SongHeaderRef(CurrentSong()).RootFolder())).Events();
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if (GetLaunchSequence(c) > 0) out.push_back(c);
    return out;
  }
  std::vector<Handle> built;
};

Bytes SampleFile() {
  Bytes conductor = Track(Cat({Meta(0, 0x51, {0x07, 0xA1, 0x20}), Meta(0, 0x58, {3, 2, 24, 8}),
                               Meta(0, 0x59, {0xFE, 0}), Meta(1440, 0x51, {0x0F, 0x42, 0x40}), EndOfTrack()}));
  Bytes t1 = Track(Cat({MetaText(0, 0x03, "Lead"), Ev(0, {0x90, 60, 100}), Ev(240, {0x80, 60, 64}),
                        Ev(0, {0x90, 62, 90}), Ev(240, {0x90, 62, 0}), Ev(0, {0xB0, 7, 99}),
                        Ev(0, {0xE0, 0x10, 0x40}), Ev(5, {0xC0, 3}), MetaText(10, 0x01, "Verse one"),
                        MetaText(0, 0x05, "la"), EndOfTrack()}));
  // The events of one tick stand in the order a sequence keeps them (the
  // text before the lyric, the note before the SysEx), so that the file
  // comes back as it was.
  Bytes t2 = Track(Cat({Ev(480, {0x91, 40, 80}), Ev(0, {0xF0, 0x08, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}),
                        Ev(960, {0x81, 40, 0}), Ev(0, {0xD1, 33}), EndOfTrack()}));
  return File(1, 480, {conductor, t1, t2});
}

TEST_F(MidiExportTest, WhatAFileHoldsSurvivesExportAndImport) {
  Bytes original = SampleFile();
  Import(original);
  int tracks = 0;
  Bytes exported = BuildMidiFileBytes(tracks);
  ASSERT_EQ(tracks, 3) << "the conductor track and two sequences";
  EXPECT_EQ(exported[9], 1) << "format 1";
  EXPECT_EQ(exported[11], 3);
  EXPECT_EQ(exported[12] << 8 | exported[13], 480);
  MidiFileImage before = Parse(original);
  MidiFileImage after = Parse(exported);
  ASSERT_EQ(after.result, 0);
  ASSERT_EQ(after.tracks.size(), 3u);
  EXPECT_TRUE(after.tracks[0].cells.empty()) << "the conductor track holds no sequence events";
  for (size_t t = 1; t < 3; ++t) {
    EXPECT_EQ(after.tracks[t].cells, before.tracks[t].cells) << "track " << t;
  }
  EXPECT_EQ(after.tracks[1].name, "Lead");
  EXPECT_EQ(after.tracks[2].name, "Sequence") << "the name of a new sequence";
  EXPECT_EQ(after.firstTempo, before.firstTempo);
  auto has = [&](const MidiConductorChange& want) {
    for (const MidiConductorChange& c : after.conductor) {
      if (c.kind == want.kind && c.position == want.position && c.tempo == want.tempo && c.numerator == want.numerator &&
          c.power == want.power && c.key == want.key)
        return true;
    }
    return false;
  };
  for (const MidiConductorChange& c : before.conductor) {
    if (c.kind == MidiConductorChange::kSmpteOffset) continue;
    EXPECT_TRUE(has(c)) << "conductor change of kind " << int(c.kind) << " at " << std::hex << c.position;
  }
}

TEST_F(MidiExportTest, OneSelectedObjectGivesAFormat0FileWithItsConductor) {
  Import(SampleFile());
  std::vector<Ptr32> launches = RootLaunches();
  ASSERT_EQ(launches.size(), 2u);
  SetCellSelected(launches[0], true);
  int tracks = 0;
  Bytes exported = BuildMidiFileBytes(tracks);
  ASSERT_EQ(tracks, 1);
  EXPECT_EQ(exported[9], 0) << "format 0";
  // The channel prefix of the track's instrument (channel 1), the track
  // name, then the SMPTE offset and the tempo at delta 0.
  Bytes head(exported.begin() + 22, exported.begin() + 22 + 11);
  EXPECT_EQ(head, (Bytes{0x00, 0xFF, 0x20, 0x01, 0x00, 0x00, 0xFF, 0x03, 0x04, 'L', 'e'}));
  Bytes body(exported.begin() + 22, exported.end());
  Bytes smpteTempo = {0x00, 0xFF, 0x54, 0x05};
  auto at = std::search(body.begin(), body.end(), smpteTempo.begin(), smpteTempo.end());
  ASSERT_NE(at, body.end());
  Bytes tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  EXPECT_TRUE(std::equal(tempo.begin(), tempo.end(), at + 9)) << "the tempo follows at delta 0";
  MidiFileImage after = Parse(exported);
  ASSERT_EQ(after.tracks.size(), 1u);
  size_t notes = 0;
  for (size_t i = 0; i < after.tracks[0].cells.size(); i += kEventCellSize)
    notes += (after.tracks[0].cells[i] & 0xF0) == 0x90 && !(after.tracks[0].cells[i + 3] & 0x80);
  EXPECT_EQ(notes, 2u);
  // Two selected objects: format 1 of three tracks again.
  SetCellSelected(launches[1], true);
  Bytes both = BuildMidiFileBytes(tracks);
  EXPECT_EQ(tracks, 3);
  EXPECT_EQ(both[9], 1);
}

TEST_F(MidiExportTest, DeltasAndRunningStatus) {
  // At division 960 every file tick is a position tick: odd 960ths round
  // down and up in turn (so 1, 1, 1 ... come out 0, 1, 0, 1), and a program
  // change repeats its status byte only after a delta.
  Bytes t = Track(Cat({Ev(0, {0xC0, 1}), Ev(0, {0xC0, 2}), Ev(1, {0xC0, 3}), Ev(1, {0xB0, 7, 1}), Ev(1, {0xB0, 7, 2}),
                       Ev(1, {0xB0, 7, 3}), EndOfTrack()}));
  Import(File(1, 960, {t}));
  int tracks = 0;
  Bytes exported = BuildMidiFileBytes(tracks);
  MidiFileImage after = Parse(exported);
  ASSERT_EQ(after.tracks.size(), 2u);
  // Find the sequence chunk: the second MTrk.
  size_t second = 14 + 8 + (exported[18] << 24 | exported[19] << 16 | exported[20] << 8 | exported[21]);
  Bytes events(exported.begin() + static_cast<std::ptrdiff_t>(second + 8), exported.end());
  Bytes expected = {0x00, 0xFF, 0x20, 0x01, 0x00,                                  // its instrument's channel
                    0x00, 0xFF, 0x03, 8, 'S', 'e', 'q', 'u', 'e', 'n', 'c', 'e',  // the sequence's name
                    0x00, 0xFF, 0x04, 5, '*', 'N', 'e', 'w', ' ',                 // the instrument's name
                    0x00, 0xC0, 1, 0x00, 2, 0x00, 3, 0x01, 0xB0, 7, 1, 0x00, 7, 2, 0x01, 7, 3, 0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(events, expected);
}

TEST_F(MidiExportTest, NothingAtOrAfterTheSongEndAndOpenNotesEndThere) {
  // A note without a note-off, and a controller far behind the song end.
  Import(File(1, 960, {Track(Cat({Ev(0, {0x90, 60, 100}), Ev(100, {0xB0, 7, 1}), Ev(2'000'000, {0xB0, 7, 2}),
                                  EndOfTrack()}))}));
  // The import puts the song end behind the controller; the user moves it
  // back to bar 201.
  SongHeaderRef(CurrentSong()).SetEnd(0xC4E0000);
  int32_t songEnd = SongHeaderRef(CurrentSong()).End();
  ASSERT_LT(int64_t{songEnd}, 0x960000 + (int64_t{2'000'100} << 8));
  int tracks = 0;
  MidiFileImage after = Parse(BuildMidiFileBytes(tracks));
  ASSERT_EQ(after.tracks.size(), 2u);
  const std::vector<uint8_t>& cells = after.tracks[1].cells;
  ASSERT_EQ(cells.size(), 3 * kEventCellSize) << "the note and the first controller";
  uint32_t word = uint32_t{cells[6]} | uint32_t{cells[7]} << 8 | uint32_t{cells[8]} << 16 | uint32_t{cells[9]} << 24;
  // Written at 480 a quarter: the note ends one position tick before the end.
  EXPECT_EQ(NoteLengthOfCell(word), ((songEnd - 256 - 0x960000) >> 9) << 9);
  EXPECT_EQ(cells[12], 0xB0);
}

TEST_F(MidiExportTest, TheWriteReplacesTheFileOnlyWhenComplete) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("orvandel-export-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "song.mid").string();
  ASSERT_EQ(WriteFileReplacing(path, {1, 2, 3}), 0);
  ASSERT_EQ(WriteFileReplacing(path, {4, 5}), 0);
  std::ifstream in(path, std::ios::binary);
  Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, (Bytes{4, 5}));
  // A target that cannot be replaced (a folder) stays, no partial file left.
  std::filesystem::create_directories(dir / "folder.mid");
  EXPECT_NE(WriteFileReplacing((dir / "folder.mid").string(), {9}), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.mid"));
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "only song.mid";
  EXPECT_NE(WriteFileReplacing((dir / "missing" / "x.mid").string(), {9}), 0);
  std::filesystem::remove_all(dir);
}

TEST(MidiExportBytesTest, VarLenAndTextMeta) {
  struct Case {
    uint32_t value;
    Bytes bytes;
  };
  const Case cases[] = {{0, {0}}, {0x7F, {0x7F}}, {0x80, {0x81, 0x00}}, {0x3FFF, {0xFF, 0x7F}},
                        {0x200000, {0x81, 0x80, 0x80, 0x00}}, {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
  for (const Case& c : cases) {
    Bytes out;
    WriteMidiVarLen(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
  }
  Bytes out;
  WriteMidiTextMeta(out, 0, "", 3, 32);
  EXPECT_TRUE(out.empty());
  WriteMidiTextMeta(out, 5, "abcdef", 3, 4);
  EXPECT_EQ(out, (Bytes{5, 0xFF, 3, 3, 'a', 'b', 'c'}));
}

}  // namespace
}  // namespace orvandel
