// The export command's check before the file dialog (the selection, what
// has MIDI events, events before bar 1 and the upbeat question), the
// option that never writes a format 0 file, a sequence as the source, and
// the write with its alerts.
#include "platform/midi_file_export_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/preferences.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/midi_file_export.h"
#include "song/midi_file_import.h"
#include "song/midi_file_reader.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/song/bar_positions.h"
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

// Imports small MIDI files built in memory as songs, then runs the export check, the byte builder
// and the file writer on them. The check returns 0 to go on or 1 to stop, and fills a scan whose
// source and start reference are passed to the builder; the built bytes are parsed back to compare
// tracks and positions. The check can also change the selection, which decides what is exported,
// so the order of calls matters. The current song, the option bits and the recorded alerts are
// shared state that the fixture resets around the tests.
constexpr char kNothingSelected[] = "[1][No Tracks selected|or no MIDI Event found][Cancel]";
// Answers count the buttons from 1 in the order of the last bracket: Move all is 1, Upbeat 2 and
// Cancel 3.
constexpr char kUpbeatQuestion[] =
    "[1][There are some events|before position '1 1 1  1'.|Move all selected tracks|or put all upbeat events|to "
    "position '1 1 1  1'][Move all|Upbeat|Cancel]";
using orvandel::testing::kBar;

class MidiExportCommandTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    // The option bits outlive a single test and change the format written, so each test starts
    // from 0 and TearDown puts 0 back.
    Preferences().SetOptionBits325(0);
  }
  void TearDown() override {
    Preferences().SetOptionBits325(0);
    // The song is deselected before its handle is disposed, so the current song doesn't refer to a
    // handle that is gone.
    SetCurrentSong(0);
    for (Handle h : built) DisposeHandle(h);
    std::error_code ec;
    // The directory name is empty unless the test asked for a temporary path. The error code
    // overload keeps a failed removal from throwing during teardown.
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    SongFixture::TearDown();
  }
  // The handle is kept for TearDown to dispose. Alerts raised by the import are dropped, so later
  // expectations see only those of the export. A failed assertion here leaves only this helper;
  // the test itself goes on.
  void Import(const Bytes& file) {
    Handle h = 0;
    ASSERT_EQ(BuildSongFromMidiBytes(&h, file.data(), static_cast<int64_t>(file.size())), 0);
    built.push_back(h);
    alerts().clear();
  }
  int32_t Root() { return SongHeaderRef(CurrentSong()).RootFolder(); }
  // Walks the root folder's event list and keeps the cells that launch a sequence, in list order.
  // For TwoTracks, index 0 is the first track's launch and index 1 the one a bar later.
  std::vector<Ptr32> RootLaunches() {
    std::vector<Ptr32> out;
    Ptr32 list = SequenceRef(GetSeqPtr(Root())).Events();
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if (GetLaunchSequence(c) > 0) out.push_back(c);
    return out;
  }
  static MidiFileImage Parse(const Bytes& file) {
    RunningStatusAnswer answer = RunningStatusAnswer::kSkip;
    MidiFileImage image;
    ReadMidiFileImage(file.data(), static_cast<int64_t>(file.size()), answer, MidiReaderHooks{}, image);
    return image;
  }
  std::string TempPath(const std::string& name) {
    if (dir.empty()) {
      // The process id in the name keeps test runs at the same time apart. The directory is made
      // on the first call and reused for the rest of the test.
      dir = std::filesystem::temp_directory_path() / ("orvandel-export-" + std::to_string(::getpid()));
      std::filesystem::create_directories(dir);
    }
    return (dir / name).string();
  }
  std::vector<Handle> built;
  std::filesystem::path dir;
};

// Two tracks of notes, one bar apart.
Bytes TwoTracks() {
  // The first argument of each event is a delta in ticks. At 480 ticks per quarter a bar of four
  // quarters is 1920, so the second track's note starts one bar in and ends at 1920 + 480 = 2400.
  Bytes t1 = Track(Cat({Ev(0, {0x90, 60, 100}), Ev(480, {0x80, 60, 0}), EndOfTrack()}));
  Bytes t2 = Track(Cat({Ev(1920, {0x91, 40, 80}), Ev(480, {0x81, 40, 0}), EndOfTrack()}));
  return File(1, 480, {t1, t2});
}

TEST_F(MidiExportCommandTest, NothingSelectedSelectsTheWholeSourceAndCountsItsTracks) {
  Import(TwoTracks());
  for (Ptr32 c : RootLaunches()) ASSERT_FALSE(IsCellSelected(c));
  MidiExportScan scan;
  ASSERT_EQ(CheckMidiExport(scan), 0);
  EXPECT_EQ(scan.source, Root()) << "no editor window in front: the root folder";
  EXPECT_EQ(scan.tracks, 2);
  EXPECT_EQ(scan.startReference, kPositionBar1);
  EXPECT_TRUE(alerts().empty());
  for (Ptr32 c : RootLaunches()) EXPECT_TRUE(IsCellSelected(c)) << "the whole arrangement is exported";
  // With one object selected only it is looked at.
  std::vector<Ptr32> launches = RootLaunches();
  // The first check selected both launches, so clearing this one leaves exactly one selected, and
  // the count drops from 2 to 1.
  SetCellSelected(launches[1], false);
  ASSERT_EQ(CheckMidiExport(scan), 0);
  EXPECT_EQ(scan.tracks, 1);
  EXPECT_FALSE(IsCellSelected(RootLaunches()[1])) << "a selection is kept as it is";
}

TEST_F(MidiExportCommandTest, ASequenceLaunchedTwiceCountsOnce) {
  Import(TwoTracks());
  int32_t seq = GetLaunchSequence(RootLaunches()[0]);
  // Adds a second launch of the same sequence four bars after the first: three launches now, but
  // still two sequences.
  ASSERT_NE(CreateSeqOnTrack(Root(), PositionOfWord(CellWord(RootLaunches()[0])) + 4 * kBar, seq, 3, false), 0u);
  MidiExportScan scan;
  ASSERT_EQ(CheckMidiExport(scan), 0);
  EXPECT_EQ(scan.tracks, 2);
  int tracks = 0;
  BuildMidiFileBytes(tracks, scan.source, scan.startReference);
  EXPECT_EQ(tracks, 3) << "the conductor track and each sequence once";
}

TEST_F(MidiExportCommandTest, NoMidiEventRefusesBeforeTheDialog) {
  // A track of texts only: its sequence holds no MIDI event.
  Import(File(1, 480, {Track(Cat({MetaText(0, 0x01, "words"), MetaText(480, 0x05, "la"), EndOfTrack()}))}));
  // The launch is there, so the refusal below comes from what the sequence holds and not from an
  // empty folder.
  ASSERT_EQ(RootLaunches().size(), 1u);
  MidiExportScan scan;
  EXPECT_EQ(CheckMidiExport(scan), 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{kNothingSelected});
  // The export runs the check again by itself; with the list emptied, the single alert expected
  // next must be its own.
  alerts().clear();
  EXPECT_EQ(ExportMidiFile(), kExportCancelled) << "cancelled before the file dialog";
  EXPECT_EQ(alerts(), std::vector<std::string>{kNothingSelected});
}

TEST_F(MidiExportCommandTest, EventsBeforeBar1AskWhetherToMoveAllOrPutThemAtBar1) {
  Import(TwoTracks());
  // The first track's object two bars earlier: its note lies before bar 1.
  Ptr32 early = RootLaunches()[0];
  // The position is part of the cell's word, so subtracting from the word moves the launch. It was
  // the earliest already, so the list stays in order.
  SetCellWord(early, (CellWord(early) - 2 * kBar));
  struct Case {
    int answer;
    int result;
    int32_t reference;
    uint32_t secondNoteTick;  // the later track's note in file ticks
  };
  // After Move all the file starts two bars before bar 1, so the later note, one bar in, lands at
  // 1920 + 3840 = 5760. With Upbeat the reference stays at bar 1 and the note keeps tick 1920.
  const Case cases[] = {
      {1, 0, kPositionBar1 - 2 * kBar, 1920 + 2 * 1920},  // Move all: the file shifts by two bars
      {2, 0, kPositionBar1, 1920},                        // Upbeat: the early note at bar 1
      {3, 1, 0, 0},                                       // Cancel
  };
  for (const Case& c : cases) {
    alerts().clear();
    // The answer is set first because the check raises the question and reads the reply within the
    // one call.
    Answer(c.answer);
    MidiExportScan scan;
    ASSERT_EQ(CheckMidiExport(scan), c.result) << c.answer;
    EXPECT_EQ(alerts(), std::vector<std::string>{kUpbeatQuestion}) << c.answer;
    // A cancelled check has nothing to build, and the reference of 0 in its case is not compared.
    if (c.result != 0) continue;
    EXPECT_EQ(scan.startReference, c.reference) << c.answer;
    int tracks = 0;
    MidiFileImage image = Parse(BuildMidiFileBytes(tracks, scan.source, scan.startReference));
    ASSERT_EQ(image.tracks.size(), 3u) << c.answer;
    // The early note is at tick 0 either way; the other one shows the shift.
    auto firstPosition = [](const MidiTrackImage& t) { return t.cells.empty() ? -1 : t.firstPosition; };
    // Track 0 is the conductor, so the notes are in tracks 1 and 2. An empty track yields -1,
    // which can't pass for the position of a real note.
    EXPECT_EQ(firstPosition(image.tracks[1]), int32_t(MidiTickPosition(0, 480))) << c.answer;
    EXPECT_EQ(firstPosition(image.tracks[2]), int32_t(MidiTickPosition(c.secondNoteTick, 480))) << c.answer;
  }
}

TEST_F(MidiExportCommandTest, AnEventFarBeforeBar1StopsTheReferenceAtZero) {
  Import(TwoTracks());
  // The first note moved to the very start of its sequence, ten bars
  // before bar 1: the reference steps down to 0 and stays there.
  int32_t seq = GetLaunchSequence(RootLaunches()[0]);
  Ptr32 list = SequenceRef(GetSeqPtr(seq)).Events();
  Ptr32 note = SkipContinuations(ListSpan(list), list);
  // Makes sure the first cell is the note-on before its word is overwritten.
  ASSERT_EQ(CellStatus(note) & 0xF0, 0x90);
  // Keeps the status in the low byte and replaces everything above it, so the cell is still the
  // same note-on, only at another position.
  SetCellWord(note, 0x100u | CellStatus(note));
  // Move all is the answer that shifts the reference; Upbeat would leave it at bar 1.
  Answer(1);
  MidiExportScan scan;
  ASSERT_EQ(CheckMidiExport(scan), 0);
  EXPECT_EQ(alerts(), std::vector<std::string>{kUpbeatQuestion});
  EXPECT_EQ(scan.startReference, 0);
}

TEST_F(MidiExportCommandTest, TheTracksOptionWritesOneObjectAsFormat1) {
  Import(TwoTracks());
  SetCellSelected(RootLaunches()[0], true);
  struct Case {
    uint8_t option;
    int tracks;
    uint8_t format;
  };
  // One selected object normally gives a single track in format 0. With the option bit it becomes
  // two tracks, the conductor and the sequence, in format 1. The case 0x10 shows that a different
  // bit changes nothing.
  for (Case c : {Case{0, 1, 0}, Case{PreferencesRef::kExportNoSingleLaunchBit, 2, 1}, Case{0x10, 1, 0}}) {
    Preferences().SetOptionBits325(c.option);
    int tracks = 0;
    Bytes file = BuildMidiFileBytes(tracks, Root(), kPositionBar1);
    EXPECT_EQ(tracks, c.tracks) << int(c.option);
    // The format is a big-endian 16-bit number after the 4-byte chunk name and 4-byte length, at
    // bytes 8 and 9, so byte 9 holds its low half.
    EXPECT_EQ(file[9], c.format) << int(c.option);
  }
}

TEST_F(MidiExportCommandTest, ASequenceSourceIsWrittenWholeAfterTheConductor) {
  Import(TwoTracks());
  int32_t seq = GetLaunchSequence(RootLaunches()[1]);
  // The sequence is the source itself here, so its own absolute start is set before building, to
  // the root folder's start plus the song's offset.
  SequenceRef(GetSeqPtr(seq)).SetAbsoluteStart(SequenceRef(GetSeqPtr(Root())).AbsoluteStart() +
                                               SongHeaderRef(CurrentSong()).StartOffset());
  int tracks = 0;
  MidiFileImage image = Parse(BuildMidiFileBytes(tracks, seq, kPositionBar1));
  ASSERT_EQ(tracks, 2);
  ASSERT_EQ(image.tracks.size(), 2u);
  EXPECT_TRUE(image.tracks[0].cells.empty()) << "the conductor track";
  ASSERT_FALSE(image.tracks[1].cells.empty());
  // The mask drops the channel: this track's notes were imported with status 0x91.
  EXPECT_EQ(image.tracks[1].cells[0] & 0xF0, 0x90);
}

TEST_F(MidiExportCommandTest, TheWriteGivesTheFileOrTheErrorOfItsFolder) {
  Import(TwoTracks());
  std::string path = TempPath("Out.MID");
  ASSERT_EQ(WriteMidiFile(path, Root(), kPositionBar1), 0);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. Binary mode above
  // stops line-end translation from altering the bytes.
  Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int tracks = 0;
  EXPECT_EQ(written, BuildMidiFileBytes(tracks, Root(), kPositionBar1));
  EXPECT_TRUE(alerts().empty());
  // TempPath creates only the test's own directory, not the folder inside the name, so opening
  // this path must fail.
  std::string missing = TempPath("no-such-folder/Out.MID");
  EXPECT_NE(WriteMidiFile(missing, Root(), kPositionBar1), 0) << "the file system's error";
  EXPECT_FALSE(std::filesystem::exists(missing));
  // The one entry counted is Out.MID from the first write.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1)
      << "no partial file left";
}

}  // namespace
}  // namespace orvandel
