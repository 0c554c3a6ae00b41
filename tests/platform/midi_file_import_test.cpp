// Building songs from MIDI files: tracks on the root folder with their
// instruments, format 0 split by channel, the conductor in the song's
// lists, names, and the refusals with their alerts.
#include "song/midi_file_import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/preferences.h"
#include "song/documents.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_events.h"
#include "song/song_header.h"
#include "song/track_tables.h"
#include "tests/song/midi_test_files.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::EndOfTrack;
using testing::Ev;
using testing::File;
using testing::Header;
using testing::Meta;
using testing::MetaText;
using testing::Track;

constexpr uint32_t ImportPos(int64_t ticks960) { return static_cast<uint32_t>((ticks960 + 38400) << 8); }

struct ImportedLaunch {
  int32_t track;
  int32_t sequence;
  int32_t position;
};

class MidiImportTest : public testing::SongFixture {
 protected:
  void TearDown() override {
    SetCurrentSong(0);
    for (Handle h : built) DisposeHandle(h);
    SongFixture::TearDown();
  }

  // Builds a song; on success it is the current song.
  int Build(const Bytes& file) {
    Handle h = 0;
    int r = BuildSongFromMidiBytes(&h, file.data(), static_cast<int64_t>(file.size()));
    if (h) built.push_back(h);
    return r;
  }

  int32_t Root() { return SongHeaderRef(CurrentSong()).RootFolder(); }

  std::vector<ImportedLaunch> Launches() {
    std::vector<ImportedLaunch> out;
    Ptr32 list = SequenceRef(GetSeqPtr(Root())).Events();
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (GetLaunchSequence(c) > 0) out.push_back({LaunchRef(c).Track(), GetLaunchSequence(c), PositionOfWord(CellWord(c))});
    }
    return out;
  }

  // The first cells of a sequence's events (status and data).
  std::vector<std::pair<uint32_t, uint16_t>> Events(int32_t seq) {
    std::vector<std::pair<uint32_t, uint16_t>> out;
    Ptr32 list = SequenceRef(GetSeqPtr(seq)).Events();
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      out.push_back({CellWord(c), CellData(c)});
    return out;
  }

  int16_t TrackInstrument(int32_t track) {
    Ptr32 e = GetTrackEntry(GetSeqPtr(Root()), track);
    return e ? TrackEntryRef(e).Instrument() : -1;
  }

  std::vector<Handle> built;
};

TEST_F(MidiImportTest, Format1TracksLandOnTracksFromOneWithTheirChannelsInstrument) {
  Bytes conductor = Track(Cat({Meta(0, 0x51, {0x07, 0xA1, 0x20}), Meta(0, 0x58, {3, 2, 24, 8}),
                               Meta(960, 0x51, {0x0F, 0x42, 0x40}), EndOfTrack()}));
  Bytes t1 = Track(Cat({MetaText(0, 0x03, "Piano"), Ev(0, {0x92, 60, 100}), Ev(480, {0x82, 60, 64}), EndOfTrack()}));
  Bytes t2 = Track(Cat({Ev(960, {0xB9, 7, 100}), Ev(0, {0xB4, 7, 100}), EndOfTrack()}));
  SongPtr before = CurrentSong();
  ASSERT_EQ(Build(File(1, 480, {conductor, t1, t2})), 0);
  EXPECT_NE(CurrentSong(), before);
  ASSERT_TRUE(IsSong(CurrentSong()));
  std::vector<ImportedLaunch> placed = Launches();
  ASSERT_EQ(placed.size(), 2u) << "the conductor track gives no sequence";
  EXPECT_EQ(placed[0].track, 1);
  // A Launch stands at the song start offset for a sequence that begins at
  // bar 1, later by as much as its first event lies later; the events then
  // begin at bar 1 of the sequence.
  int32_t start = SongHeaderRef(CurrentSong()).StartOffset();
  EXPECT_EQ(placed[0].position, start);
  EXPECT_EQ(placed[1].track, 2);
  EXPECT_EQ(placed[1].position, start + (1920 << 8)) << "first event at file tick 960 of 480";
  auto later = Events(placed[1].sequence);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[0].first, ImportPos(0) | 0xB9);
  EXPECT_EQ(later[1].first, (ImportPos(0) + 0x100) | 0xB4) << "the second controller of the tick, spread";
  EXPECT_EQ(TrackInstrument(1), 64 + 4 * 2) << "channel 3";
  EXPECT_EQ(TrackInstrument(2), 128) << "several channels";
  EXPECT_EQ(SeqName(GetSeqPtr(placed[0].sequence)).substr(1), "Piano");
  auto events = Events(placed[0].sequence);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, ImportPos(0) | 0x92);
  Ptr32 note = SequenceRef(GetSeqPtr(placed[0].sequence)).Events();
  EXPECT_EQ(NoteLengthOfCell(CellWord(note + kEventCellSize)), 960 << 8);
  // The first tempo is the song's; the later one is in its tempo list.
  EXPECT_EQ(SongHeaderRef(CurrentSong()).Tempo(), 1'200'000);
  std::vector<int32_t> tempos;
  Ptr32 tempoList = FirstEvent(kTempoList, 0);
  CellSpan span = ListSpan(tempoList);
  for (Ptr32 c = tempoList; !IsListEnd(span, c); c = NextEvent(span, c))
    if (CellStatus(c) == kStatusTempo) tempos.push_back(static_cast<int32_t>(CellWord(c + 2 * kEventCellSize) & 0x7FFFFFFF));
  EXPECT_EQ(tempos, (std::vector<int32_t>{1'200'000, 600'000}));
  // The time signature stands in the song's signature sequence.
  bool found = false;
  Ptr32 sigs = FirstEvent(kSignatureList, 0);
  CellSpan sigSpan = ListSpan(sigs);
  for (Ptr32 c = sigs; !IsListEnd(sigSpan, c); c = NextEvent(sigSpan, c))
    if (CellStatus(c) == kStatusTimeSignature && Data1OfWord(CellData(c)) == 3 && Data2OfWord(CellData(c)) == 2) found = true;
  EXPECT_TRUE(found);
  // Each sequence ends at the song's first bar line (3/4) behind its last
  // event, not at the open length a new sequence has: the note's quarter
  // at bar 1 ends at bar 2; the controllers at beat 3 end there too, one
  // beat on.  The root folder covers them in whole bars.
  EXPECT_EQ(GetSeqLength(placed[0].sequence), 0xB4000);
  EXPECT_EQ(GetSeqLength(placed[1].sequence), 0x3C000);
  int32_t length = GetSeqLength(Root());
  EXPECT_GE(length, 0xF0000);
  EXPECT_EQ(length % 0xF0000, 0);
  EXPECT_EQ(length % 0xF0000, 0);
}

TEST_F(MidiImportTest, Format0SplitsByChannelOntoTheChannelsTracks) {
  Bytes t = Track(Cat({MetaText(0, 0x01, "intro"), Ev(0, {0x90, 60, 100}), Ev(0, {0x91, 62, 100}),
                       Ev(0, {0x99, 36, 100}), Ev(96, {0x80, 60, 0}), Ev(0, {0x81, 62, 0}),
                       Ev(0, {0x89, 36, 0}), EndOfTrack()}));
  ASSERT_EQ(Build(File(0, 96, {t})), 0);
  std::map<int32_t, int32_t> byTrack;
  for (const ImportedLaunch& p : Launches()) byTrack[p.track] = p.sequence;
  ASSERT_EQ(byTrack.size(), 4u);
  // Channels 1, 2 and 10 on the tracks of their instruments; the text
  // stays on track 17.
  for (auto [track, channel] : std::vector<std::pair<int32_t, int>>{{1, 0}, {2, 1}, {10, 9}}) {
    ASSERT_TRUE(byTrack.count(track)) << track;
    EXPECT_EQ(TrackInstrument(track), 64 + 4 * channel);
    auto events = Events(byTrack[track]);
    ASSERT_EQ(events.size(), 1u) << track;
    EXPECT_EQ(events[0].first & 0x0F, static_cast<uint32_t>(channel));
    std::string number = std::to_string(channel + 1);
    EXPECT_EQ(SeqName(GetSeqPtr(byTrack[track])).substr(1), "*Demixed " + std::string(2 - number.size(), '0') + number);
  }
  ASSERT_TRUE(byTrack.count(17));
  auto rest = Events(byTrack[17]);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].first & 0xF0, 0x70u);
}

TEST_F(MidiImportTest, RefusedFilesAlertAndLeaveTheSongAsItWas) {
  struct Case {
    const char* what;
    Bytes file;
    std::string alert;
  };
  Bytes track = Track(Cat({Ev(0, {0x90, 60, 100}), EndOfTrack()}));
  const Case cases[] = {
      {"not MIDI", Bytes{'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96}, "[1][This is not a MIDI File][Exit]"},
      {"bad header", Cat({Header(1, 1, 96, 2), track}), "[1][Data Conflict in MIDI File][Exit]"},
      {"format 2", Cat({Header(2, 1, 96), track}), "[1][Only format 0 or 1|can be read][Exit]"},
      {"SMPTE", Cat({Header(1, 1, 0xE728), track}), "[1][Can't read SMPTE format][Exit]"},
      {"no tracks", Header(1, 0, 96), "[1][No tracks found][Exit]"},
      {"no events", File(1, 96, {Track(EndOfTrack())}), "[1][No tracks found][Exit]"},
  };
  for (const Case& c : cases) {
    SetCurrentSong(song);
    alerts().clear();
    Handle h = 0;
    EXPECT_EQ(BuildSongFromMidiBytes(&h, c.file.data(), static_cast<int64_t>(c.file.size())), 1) << c.what;
    EXPECT_EQ(h, 0u) << c.what;
    EXPECT_EQ(CurrentSong(), song) << c.what;
    EXPECT_EQ(alerts(), std::vector<std::string>{c.alert}) << c.what;
  }
}

// A file the reader refuses without a track gets no song built for it: the
// new song's defaults (which reset two transport options) never run.  An
// imported file's song has them.
TEST_F(MidiImportTest, ARefusedFileBuildsNoSong) {
  Bytes notMidi{'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96};
  Preferences().SetTransportOptions(5);
  Preferences().SetKeepRecordingOnTimeCodeStop(true);
  SetCurrentSong(song);
  Handle h = 0;
  EXPECT_EQ(BuildSongFromMidiBytes(&h, notMidi.data(), static_cast<int64_t>(notMidi.size())), 1);
  EXPECT_EQ(Preferences().TransportOptions(), 5);
  EXPECT_TRUE(Preferences().KeepRecordingOnTimeCodeStop());
  ASSERT_EQ(Build(File(1, 96, {Track(Cat({Ev(0, {0x90, 60, 100}), EndOfTrack()}))})), 0);
  EXPECT_EQ(Preferences().TransportOptions(), 0);
  EXPECT_FALSE(Preferences().KeepRecordingOnTimeCodeStop());
}

TEST_F(MidiImportTest, AConflictAfterAcceptedTracksKeepsThemWithItsAlert) {
  Bytes good = Track(Cat({Ev(0, {0x90, 60, 100}), EndOfTrack()}));
  // The header promises three tracks; the third chunk is not a track.
  Bytes file = Cat({Header(1, 3, 96), good, Track(Cat({Ev(0, {0x91, 60, 100}), Ev(0, {0x91, 0x91, 1})})),
                    Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 0}});
  ASSERT_EQ(Build(file), 0);
  EXPECT_EQ(alerts(), (std::vector<std::string>{"[1][Data conflict while|reading Track 2.][Continue]",
                                                 "[1][Data conflict in MIDI File.|Only 2 of 3 tracks accepted][Ok]"}));
  EXPECT_EQ(Launches().size(), 2u) << "a track ended by a conflict counts as read";
}

TEST_F(MidiImportTest, TruncatedTrackKeepsWhatWasReadWithItsAlert) {
  Bytes events = Cat({Ev(0, {0x90, 60, 100}), Ev(96, {0x80, 60, 0}), Ev(0, {0x90, 62})});
  ASSERT_EQ(Build(Cat({Header(1, 1, 96), Track(events, 500)})), 0);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Data conflict while|reading Track 1.][Continue]"});
  std::vector<ImportedLaunch> placed = Launches();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(Events(placed[0].sequence).size(), 1u) << "no event made of missing bytes";
}

// A sequence name holds its mark character and 31 characters: a track
// name (or the first text naming the track) keeps as many.
TEST_F(MidiImportTest, TrackNamesKeepThirtyOneCharacters) {
  struct Case {
    const char* what;
    uint8_t meta;
    std::string text;
    std::string kept;
  };
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40
  const Case cases[] = {
      {"a long track name", 0x03, letters, letters.substr(0, 31)},
      {"a track name of 31", 0x03, letters.substr(0, 31), letters.substr(0, 31)},
      {"a track name of 30", 0x03, letters.substr(0, 30), letters.substr(0, 30)},
      {"a long text naming the track", 0x01, letters, letters.substr(0, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Build(File(1, 96, {Track(Cat({MetaText(0, c.meta, c.text), Ev(0, {0x90, 60, 100}), EndOfTrack()}))})), 0);
    std::vector<ImportedLaunch> placed = Launches();
    ASSERT_EQ(placed.size(), 1u);
    std::string name = SeqName(GetSeqPtr(placed[0].sequence));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name[0], ' ') << "the mark character";
    EXPECT_EQ(name.substr(1), c.kept);
  }
}

// The song end follows what was imported: a file longer than the new
// song's 200 bars ends at the bar after its last event, a short one keeps
// the default end.
TEST_F(MidiImportTest, TheSongEndCoversTheImportedEvents) {
  struct Case {
    const char* what;
    int bars;         // 4/4 bars of the file holding a note each
    int32_t songEnd;  // expected
  };
  const int32_t bar = 0xF0000;
  const Case cases[] = {
      {"400 bars", 400, 0x960000 + 400 * bar},
      {"201 bars", 201, 0x960000 + 201 * bar},
      {"a short file", 8, 0xC4E0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes events;
    for (int b = 0; b < c.bars; ++b) {
      Bytes on = Ev(b ? 384 - 96 : 0, {0x90, 60, 100});
      Bytes off = Ev(96, {0x80, 60, 0});
      events.insert(events.end(), on.begin(), on.end());
      events.insert(events.end(), off.begin(), off.end());
    }
    Bytes end = EndOfTrack();
    events.insert(events.end(), end.begin(), end.end());
    ASSERT_EQ(Build(File(1, 96, {Track(events)})), 0);
    SongHeaderRef h(CurrentSong());
    EXPECT_EQ(h.End(), c.songEnd);
    // The root folder reaches the song end.
    EXPECT_EQ(int64_t{SequenceRef(GetSeqPtr(Root())).AbsoluteStart()} + GetSeqLength(Root()) + 0x960000,
              int64_t{h.End()});
  }
}

TEST_F(MidiImportTest, ManyEventsGrowTheBlockAndKeepEveryEvent) {
  Bytes events;
  for (int i = 0; i < 20000; ++i) {
    Bytes e = Ev(i ? 1 : 0, {0x90, static_cast<uint8_t>(i & 0x7F), 100});
    events.insert(events.end(), e.begin(), e.end());
  }
  ASSERT_EQ(Build(File(1, 96, {Track(events)})), 0);
  std::vector<ImportedLaunch> placed = Launches();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(Events(placed[0].sequence).size(), 20000u);
}

// The events of one tick come in the list's order, whatever the file's:
// the program change first, then by status (the note before the
// controller, the SysEx last); events of different ticks keep their time
// order, and two controllers of one tick keep their spread.
TEST_F(MidiImportTest, TheEventsOfOneTickComeInTheListsOrder) {
  Bytes t1 = Track(Cat({Ev(0, {0xB0, 7, 100}), Ev(0, {0xF0, 3, 0x7E, 0x01, 0xF7}), Ev(0, {0xC0, 5}),
                        Ev(0, {0x90, 60, 100}), Ev(480, {0xE0, 0, 64}), Ev(0, {0xA0, 60, 30}),
                        Ev(0, {0x80, 60, 0}), Ev(0, {0xB0, 10, 64}), Ev(0, {0xB0, 11, 90}), EndOfTrack()}));
  ASSERT_EQ(Build(File(1, 480, {Track(EndOfTrack()), t1})), 0);
  std::vector<ImportedLaunch> placed = Launches();
  ASSERT_EQ(placed.size(), 1u);
  auto events = Events(placed[0].sequence);
  struct Expected {
    uint32_t word;
    uint16_t data;
  };
  const Expected expected[] = {
      {ImportPos(0) | 0xC0, 0x0005},          // the program change first
      {ImportPos(0) | 0x90, 0x3C64},          // the note
      {ImportPos(0) | 0xB0, 0x0764},          // the controller
      {ImportPos(0) | 0xF0, 0x7E81},          // the SysEx last (complete in its first cell)
      {ImportPos(960) | 0xA0, 0x3C1E},        // tick 480: poly pressure before
      {ImportPos(960) | 0xB0, 0x0A40},        // the controller
      {ImportPos(960) | 0xE0, 0x0040},        // and the pitch bend
      {(ImportPos(960) + 0x100) | 0xB0, 0x0B5A},  // the spread second controller
  };
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t k = 0; k < events.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(events[k].first, expected[k].word) << std::hex << events[k].first;
    EXPECT_EQ(events[k].second, expected[k].data) << std::hex << events[k].second;
  }
}

TEST_F(MidiImportTest, PastedDataConvertsIntoAnImageOfItsOwn) {
  Bytes file = File(1, 96, {Track(Cat({Ev(0, {0x90, 60, 100}), EndOfTrack()}))});
  Handle data = NewHandle(static_cast<uint32_t>(file.size()));
  handles.push_back(data);
  std::memcpy(HandleBytes(data), file.data(), file.size());
  SongPtr before = CurrentSong();
  Handle image = ConvertMidiFileToSongImage(data);
  ASSERT_NE(image, 0u);
  built.push_back(image);
  EXPECT_EQ(CurrentSong(), before);
  EXPECT_TRUE(IsSong(HandleData(image)));
}

// The first program change (and bank select) of each track's sequence
// becomes its instrument's program; a channel-10 instrument gets the drum
// icon.
TEST_F(MidiImportTest, ProgramsAndBanksTransferToTheTracksInstruments) {
  // A new song's bank-select method 0: controller 0 = 0, controller 32 = the
  // bank, the pair side by side in the sequence (the note comes later).
  Bytes t1 = Track(Cat({Ev(0, {0xB0, 0, 0}), Ev(0, {0xB0, 32, 2}), Ev(0, {0xC0, 5}), Ev(24, {0x90, 60, 100}),
                        Ev(72, {0xC0, 9}), EndOfTrack()}));
  Bytes t2 = Track(Cat({Ev(0, {0xC9, 25}), Ev(0, {0x99, 36, 100}), EndOfTrack()}));
  Bytes t3 = Track(Cat({Ev(0, {0x91, 60, 100}), EndOfTrack()}));
  ASSERT_EQ(Build(File(1, 96, {t1, t2, t3})), 0);
  auto object = [](int32_t n) { return InstrumentPartRef(GetSongItem(CurrentSong(), kEnvObjectList, n)); };
  ASSERT_NE(GetSongItem(CurrentSong(), kEnvObjectList, 64), 0u);
  EXPECT_EQ(object(64).Program() & 0x7F, 5) << "the first program change, not the later one";
  EXPECT_EQ(object(64).Program() >> 8, 3) << "the bank select's bank, plus one";
  EXPECT_EQ(object(64 + 4 * 9).Program() & 0x7F, 25);
  EXPECT_EQ(EnvObjectRef(GetSongItem(CurrentSong(), kEnvObjectList, 64 + 4 * 9)).Icon(), 13) << "the drum icon";
  EXPECT_NE(EnvObjectRef(GetSongItem(CurrentSong(), kEnvObjectList, 64)).Icon(), 13);
}

// Opening a document: a MIDI file becomes a new untitled song named
// "From " and the file name; anything else is left for the song loading.
TEST_F(MidiImportTest, OpeningAMidiFileDocumentHoldsTheNewSong) {
  struct Case {
    const char* what;
    Bytes file;
    int result;
    bool converted;
    std::vector<std::string> alerts;
  };
  Bytes midi = File(1, 96, {Track(Cat({Ev(0, {0x90, 60, 100}), Ev(96, {0x80, 60, 0}), EndOfTrack()}))});
  const Case cases[] = {
      {"a MIDI file", midi, 0, true, {}},
      {"a song file", Bytes{0x14, 0xE3, 0x00, 0x00, 1, 2, 3, 4}, 0, false, {}},
      {"a foreign song", Bytes{0x3B, 0x9E, 0x00, 0x00, 1, 2, 3, 4}, 1, false, {"[1][Can't import Scorrel SL songs|into ^P.][Cancel]"}},
      {"a format 2 file", File(2, 96, {Track(Cat({Ev(0, {0x90, 60, 100}), EndOfTrack()}))}), 1, false,
       {"[1][Only format 0 or 1|can be read][Exit]"}},
      {"two bytes", Bytes{0x4D, 0x54}, 0, false, {}},
  };
  for (const Case& c : cases) {
    alerts().clear();
    Document doc;
    SetDocumentField(doc.folder, "/songs/");
    SetDocumentField(doc.name, "Tune.MID");
    // The handle is larger than the file, as the open grows it for loading.
    Handle file = NewHandle(static_cast<uint32_t>(c.file.size() + 64));
    std::memcpy(HandleBytes(file), c.file.data(), c.file.size());
    std::memset(HandleBytes(file) + c.file.size(), 0xFF, 64);
    doc.songHandle = file;
    SongPtr before = CurrentSong();
    EXPECT_EQ(ImportMidiFile(&doc, static_cast<uint32_t>(c.file.size())), c.result) << c.what;
    EXPECT_EQ(alerts(), c.alerts) << c.what;
    if (c.converted) {
      ASSERT_NE(doc.songHandle, file) << c.what;
      built.push_back(doc.songHandle);
      EXPECT_TRUE(IsSong(HandleData(doc.songHandle))) << c.what;
      EXPECT_EQ(CurrentSong(), HandleData(doc.songHandle)) << "the new song is current";
      EXPECT_STREQ(doc.name, "From Tune.MID") << c.what;
      EXPECT_FALSE(DocumentHasFile(&doc)) << "untitled: Save asks for a file";
      EXPECT_EQ(Launches().size(), 1u) << c.what;
    } else {
      EXPECT_EQ(doc.songHandle, file) << c.what;
      EXPECT_EQ(CurrentSong(), before) << c.what;
      EXPECT_STREQ(doc.name, "Tune.MID") << c.what;
      EXPECT_TRUE(DocumentHasFile(&doc)) << c.what;
      DisposeHandle(file);
    }
    SetCurrentSong(before);
  }
  RemoveWindowMenuItems();
}

}  // namespace
}  // namespace orvandel
