/*
 * Runs the note commands, the demix and the program transfer on small sequences written cell by
 * cell, then reads the song back and compares it with worked-out results. A test builds its
 * sequence from position, status and data words, queues the answer to a question before the
 * command that asks it, and afterwards walks the event list again. The demix and program tests
 * also need a folder whose tracks carry instruments and launch the sequences, so objects, folder,
 * sequence and launch are made in that order. The song and the list of alerts are shared within a
 * test, which is why loops over cases make fresh sequences and clear the alerts where they count
 * them.
 */
#include "song/note_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "song/default_objects.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Controller;
using testing::Length;
using testing::Note;

// Positions and lengths are held in 1/256 of a tick, so 480 ticks are 480 * 256 = 0x1E000, and the
// 0xF0000 used further down is 3840 ticks.
constexpr int32_t kNoteTick = 256;

class NoteOperationsTest : public testing::EventSongFixture {
 protected:
  // Launches in a folder are placed from the song's start offset, whereas events inside a sequence
  // are placed from kPositionBar1; mixing the two would shift the expected positions.
  int32_t Origin() { return SongHeaderRef(song).StartOffset(); }
  // A copy of one note's values, so that a test can compare them after the walk without going back
  // to the cells. Position and length stay in 1/256 tick.
  struct Seen {
    uint8_t status;
    int key;
    int32_t position;
    int32_t length;
    bool selected;
  };
  // Walks the sequence's events in list order. A note's length sits in the cell that follows it, 6
  // bytes on, so a note built without its Length cell would give a meaningless length here.
  std::vector<Seen> NotesOf(int32_t sequence) {
    std::vector<Seen> out;
    Ptr32 list = Events(sequence);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
      // The low four bits are the channel; masking them off lets 0x90 to 0x9F count as notes,
      // which the channel tests rely on.
      if ((CellStatus(c) & 0xF0) == 0x90)
        out.push_back({CellStatus(c), Data1OfWord(CellData(c)), PositionOfWord(CellWord(c)),
                       NoteLengthOfCell(CellWord(c + 6)), IsCellSelected(c)});
    }
    return out;
  }
  // Whole ticks only: the division drops a remainder, so a length of 472 * 256 + 255 would also
  // read as 472.
  std::vector<int32_t> Lengths(int32_t sequence) {
    std::vector<int32_t> out;
    for (const Seen& n : NotesOf(sequence)) out.push_back(n.length / kNoteTick);
    return out;
  }
};

TEST_F(NoteOperationsTest, LegatoAndOverlapCorrectionSetLengthsUpToTheNextStart) {
  const int32_t b = kPositionBar1;
  struct Case {
    int type;
    std::vector<Cell> cells;
    std::vector<int32_t> lengths;  // ticks
    int answer = 0;                // to the chord question; 0: none expected
  };
  // The 8-tick gap gives the numbers: starts at 0, 480 and 960 make 480 - 8 = 472 twice, and the
  // last note runs to 3840 - 960 - 8 = 2872. With the next start at 48 the result would be 40,
  // which is not above the limit, so 200 stays; at 60 it is 52 and is applied. Same pitch gives
  // 400 - 8 = 392, and selected-only legato 960 - 8 = 952.
  const Case cases[] = {
      // Legato: up to 8 ticks before the next start; the last to the sequence end.
      {kNoteLegato,
       {Note(b, 60, 90, true), Length(100 * kNoteTick), Note(b + 480 * kNoteTick, 62, 90, true),
        Length(900 * kNoteTick), Note(b + 960 * kNoteTick, 64, 90, true), Length(10 * kNoteTick)},
       {472, 472, 2872}},
      // Overlap correction only shortens.
      {kNoteOverlapCorrection,
       {Note(b, 60, 90, true), Length(100 * kNoteTick), Note(b + 480 * kNoteTick, 62, 90, true),
        Length(900 * kNoteTick)},
       {100, 900}},
      // A gap of 40 ticks or less leaves the note alone (the next note lies
      // in the first half: Shorten makes it count as the next start).
      {kNoteOverlapCorrection,
       {Note(b, 60, 90, true), Length(200 * kNoteTick), Note(b + 48 * kNoteTick, 62, 90), Length(10 * kNoteTick)},
       {200, 10},
       3},
      {kNoteOverlapCorrection,
       {Note(b, 60, 90, true), Length(120 * kNoteTick), Note(b + 60 * kNoteTick, 62, 90), Length(10 * kNoteTick)},
       {52, 10}},
      // Same pitch only: the other pitch in between does not count.
      {kNoteOverlapSamePitch,
       {Note(b, 60, 90, true), Length(600 * kNoteTick), Note(b + 100 * kNoteTick, 62, 90), Length(10 * kNoteTick),
        Note(b + 400 * kNoteTick, 60, 90), Length(10 * kNoteTick)},
       {392, 10, 10}},
      // Selected-only legato: an unselected note is no next start; no end rule.
      {kNoteLegatoSelected,
       {Note(b, 60, 90, true), Length(100 * kNoteTick), Note(b + 480 * kNoteTick, 62, 90), Length(10 * kNoteTick),
        Note(b + 960 * kNoteTick, 64, 90, true), Length(10 * kNoteTick)},
       {952, 10, 10}},
  };
  for (const Case& c : cases) {
    int32_t seq = NewSeqWith(c.cells);
    // Legato on the last note measures up to this end, so the length must be set before the
    // command runs.
    SetSeqLength(GetSeqPtr(seq), 3840 * kNoteTick);
    alerts().clear();
    // The answer has to be waiting before the command starts, because the question comes up while
    // it runs.
    if (c.answer) Answer(c.answer);
    NoteLengthCommand(seq, c.type);
    EXPECT_EQ(Lengths(seq), c.lengths) << "case " << (&c - cases);
    // Checks both directions: a case with an answer must ask exactly once, and a case without one
    // must not ask at all.
    EXPECT_EQ(alerts().size(), c.answer ? 1u : 0u) << "case " << (&c - cases);
  }
}

TEST_F(NoteOperationsTest, ChordQuestionComesOnceACommandAndDeleteRemovesChordNotes) {
  const int32_t b = kPositionBar1;
  std::vector<Cell> cells = {Note(b, 60, 90, true), Length(400 * kNoteTick), Note(b, 64, 90, true),
                             Length(400 * kNoteTick), Note(b + 960 * kNoteTick, 60, 90, true),
                             Length(400 * kNoteTick), Note(b + 960 * kNoteTick, 64, 90, true),
                             Length(400 * kNoteTick)};
  struct Case {
    int button;
    size_t notesLeft;
  };
  // There are two chords of two notes, yet one alert is expected for the whole command. Button 2
  // leaves one note of each chord, 4 - 2 = 2; the other two buttons keep all four.
  for (Case c : {Case{1, 4}, Case{2, 2}, Case{3, 4}}) {
    int32_t seq = NewSeqWith(cells);
    alerts().clear();
    Answer(c.button);
    NoteLengthCommand(seq, kNoteOverlapCorrection);
    EXPECT_EQ(alerts().size(), 1u) << "button " << c.button;
    EXPECT_EQ(NotesOf(seq).size(), c.notesLeft) << "button " << c.button;
  }
}

TEST_F(NoteOperationsTest, HighestAndLowestVoiceOfAChord) {
  const int32_t b = kPositionBar1;
  // The notes start unselected, so any selection found later comes from the command. The chord
  // ends at 0x10000, well before the single note at 0x20000, which is therefore highest and lowest
  // voice at once and appears in both expected lists.
  std::vector<Cell> chord = {Note(b, 60, 90), Length(0x10000), Note(b, 64, 90), Length(0x10000),
                             Note(b, 67, 90), Length(0x10000), Note(b + 0x20000, 62, 90), Length(0x10000)};
  struct Case {
    int type;
    std::vector<int> kept;
  };
  for (const Case& c : {Case{kNoteHighestVoice, {67, 62}}, Case{kNoteLowestVoice, {60, 62}}}) {
    int32_t seq = NewSeqWith(chord);
    NoteLengthCommand(seq, c.type);
    std::vector<int> selected;
    for (const Seen& n : NotesOf(seq)) {
      if (n.selected) selected.push_back(n.key);
    }
    EXPECT_EQ(selected, c.kept) << "type " << c.type;
    EXPECT_EQ(NotesOf(seq).size(), 4u) << "nothing is deleted";
  }
}

TEST_F(NoteOperationsTest, VoicesToChannelsGivesTheTopVoiceChannelOne) {
  const int32_t b = kPositionBar1;
  std::vector<Cell> cells;
  const int keys[] = {60, 64, 67, 71, 74};
  for (int key : keys) {
    cells.push_back(Note(b, key, 90, true));
    cells.push_back(Length(0x10000));
  }
  int32_t seq = NewSeqWith(cells);
  NoteLengthCommand(seq, kNoteVoicesToChannels);
  for (const Seen& n : NotesOf(seq)) {
    int rank = 0;
    // The rank counts the keys above this one: 74 has none and gets status 0x90, channel 1, while
    // 60 has four above it and gets 0x94, channel 5.
    for (int key : keys) rank += key > n.key ? 1 : 0;
    EXPECT_EQ(n.status, 0x90 | rank) << "key " << n.key;
  }
}

TEST_F(NoteOperationsTest, DemixSplitsByChannelAndDropsTheEmptiedSource) {
  int32_t folder = NewFolder(1);
  // The track's instrument is on no channel of the parts.
  dirty();
  Ptr32 slot = AllocEnvironmentObject(0, -1, -1, 0);
  EndSongEdit();
  ASSERT_NE(slot, 0u);
  EnvObjectRef(host::Load32(slot)).SetColorIndex(0x30);
  // The allocation gives the address of a list slot, and the slot holds the object's own address.
  // A track refers to its instrument by number, so that address is turned into one first.
  int32_t instrument = FindObjectNumber(kEnvObjectList, host::Load32(slot));
  // A channel byte of -1: the instrument keeps each event's own channel.
  InstrumentPartRef(GetEnvObject(instrument)).SetChannel(-1);
  TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), 1)).SetInstrument(static_cast<int16_t>(instrument));
  const int32_t b = kPositionBar1;
  // The low byte of the first word is the status and the rest the position, so positions must be
  // multiples of 0x100. The statuses use channels 1, 2 and 10; the controller shares channel 2
  // with a note and so adds no fourth part.
  int32_t seq = NewSeqWith({{static_cast<uint32_t>(b) | 0x90u, (60 << 8) | 90}, Length(0x1000),
                            {static_cast<uint32_t>(b + 0x1000) | 0x91u, (62 << 8) | 90}, Length(0x1000),
                            {static_cast<uint32_t>(b + 0x2000) | 0x99u, (36 << 8) | 90}, Length(0x1000),
                            {static_cast<uint32_t>(b + 0x3000) | 0xB1u, (7 << 8) | 100}});
  Ptr32 launch = CreateSeqOnTrack(folder, Origin() + 0xF0000, seq, 1, false);
  ASSERT_NE(launch, 0u);
  SetSeqLength(GetSeqPtr(seq), 2 * 0xF0000);
  // The demix is given just the folder and finds its source through the selected launch.
  SetCellSelected(launch, true);
  DemixSelected(folder);
  std::vector<std::string> names;
  // The list and its span are fetched after the demix, since the command changes the folder's
  // events and an earlier span would describe the old list.
  Ptr32 list = Events(folder);
  CellSpan span = ListSpan(list);
  for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) != kStatusLaunch) continue;
    LaunchRef l(c);
    EXPECT_NE(l.Sequence(), seq);
    EXPECT_EQ(PositionOfWord(CellWord(c)), Origin() + 0xF0000) << "each part starts where the source did";
    EXPECT_EQ(GetSeqLength(l.Sequence()), 2 * 0xF0000);
    names.push_back(SeqName(GetSeqPtr(l.Sequence())));
    // Notes keep their places within the parts: key 60 at the start, 62 at 0x1000 and 36 at
    // 0x2000.
    for (const Seen& n : NotesOf(l.Sequence())) EXPECT_EQ(n.position, b + (n.key == 60 ? 0 : n.key == 62 ? 0x1000 : 0x2000));
  }
  // Sorting makes the check independent of the order in which the launches stand in the folder.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"*Demixed 01", "*Demixed 02", "*Demixed 10"}));
  EXPECT_EQ(GetTrackCount(folder), 4) << "a track for each part";
  EXPECT_EQ(SequenceSlotState(seq), kSlotFree) << "the emptied source is gone";
}

TEST_F(NoteOperationsTest, ProgramsAndBanksGoIntoTheTrackInstruments) {
  dirty();
  Ptr32 slotA = AllocEnvironmentObject(0, -1, -1, 0);
  Ptr32 slotB = AllocEnvironmentObject(0, -1, -1, 0);
  EndSongEdit();
  ASSERT_NE(slotA, 0u);
  ASSERT_NE(slotB, 0u);
  int32_t a = FindObjectNumber(kEnvObjectList, host::Load32(slotA));
  int32_t bObject = FindObjectNumber(kEnvObjectList, host::Load32(slotB));
  // Channels count from 0 here, so 9 is channel 10 and matches the 0xC9 program change in the
  // second sequence.
  InstrumentPartRef(GetEnvObject(bObject)).SetChannel(9);
  int32_t folder = NewFolder(2);
  TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), 1)).SetInstrument(static_cast<int16_t>(a));
  TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), 2)).SetInstrument(static_cast<int16_t>(bObject));
  const int32_t p = kPositionBar1;
  // Method 1: controller 0 carries the bank, controller 32 follows with 0.
  SongHeaderRef(song).SetBankSelectMethod(1);
  // Two program changes follow the bank pair: 5 with bit 0x4000 set in its data, then 41 with that
  // bit clear. The instrument must end up with 41.
  int32_t one = NewSeqWith({Controller(p, 0, 2), Controller(p, 32, 0), {static_cast<uint32_t>(p + 0x100) | 0xC0u, 0x4000 | 5},
                            {static_cast<uint32_t>(p + 0x200) | 0xC0u, 41}});
  int32_t two = NewSeqWith({{static_cast<uint32_t>(p) | 0xC9u, 16}});
  CreateSeqOnTrack(folder, Origin(), one, 1, false);
  CreateSeqOnTrack(folder, Origin(), two, 2, false);
  TransferProgramsToInstruments(folder, true);
  Ptr32 objA = GetEnvObject(a);
  // The high byte holds the bank plus 1, which leaves 0 to mean no bank: bank 2 with program 41 is
  // 3 * 256 + 41 = 809. The second instrument gets no bank pair and so holds plain 16.
  EXPECT_EQ(InstrumentPartRef(objA).Program(), (3 << 8) | 41) << "bank 2 as 3, the program without bit 6";
  EXPECT_EQ(EnvObjectRef(objA).Icon(), IconForGmProgram(41));
  // Pins the helper to a fixed number; the comparison above would still pass if the helper itself
  // returned a wrong icon.
  EXPECT_EQ(IconForGmProgram(41), 108);
  Ptr32 objB = GetEnvObject(bObject);
  EXPECT_EQ(InstrumentPartRef(objB).Program(), 16);
  EXPECT_EQ(EnvObjectRef(objB).Icon(), 13) << "channel 10 takes the drum icon";
}

// The bank is read back from the controller pair the sequence sends through
// the song's bank-select method: the same pair stands for different banks
// under different methods, and a pair no bank of the method makes gives
// none (stored as 0).
TEST_F(NoteOperationsTest, TheBankComesFromTheControllerPairUnderTheSongsBankSelectMethod) {
  struct Case {
    uint8_t method;
    std::vector<Cell> controllers;
    int stored;  // the high byte of the program field: bank + 1
  };
  const int32_t p = kPositionBar1;
  const Case cases[] = {
      {6, {Controller(p, 0, 82), Controller(p, 32, 0)}, 3},   // controller 0 = bank + 80
      {10, {Controller(p, 0, 82), Controller(p, 32, 0)}, 5},  // the method's table: (82, 0) is bank 4
      {1, {Controller(p, 0, 5), Controller(p, 32, 0)}, 6},    // controller 0 = bank, controller 32 = 0
      {0, {Controller(p, 0, 0), Controller(p, 32, 7)}, 8},    // controller 0 = 0, controller 32 = bank
      {1, {Controller(p, 0, 90), Controller(p, 32, 0)}, 0},   // no bank of the method sends 90
      {1, {Controller(p, 0, 5)}, 0},                          // no second controller: no pair
  };
  // A fresh instrument for each case keeps an earlier bank from showing up where 0 is expected.
  // The first case traces as 82 - 80 = bank 2, stored as 3.
  for (const Case& c : cases) {
    SongHeaderRef(song).SetBankSelectMethod(c.method);
    dirty();
    Ptr32 slot = AllocEnvironmentObject(0, -1, -1, 0);
    EndSongEdit();
    ASSERT_NE(slot, 0u);
    int32_t instrument = FindObjectNumber(kEnvObjectList, host::Load32(slot));
    int32_t folder = NewFolder(1);
    TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), 1)).SetInstrument(static_cast<int16_t>(instrument));
    std::vector<Cell> cells = c.controllers;
    // The program change comes 0x100 after the controllers, so the pair is already in force when
    // it is reached.
    cells.push_back({static_cast<uint32_t>(p + 0x100) | 0xC0u, 41});
    int32_t sequence = NewSeqWith(cells);
    CreateSeqOnTrack(folder, Origin(), sequence, 1, false);
    TransferProgramsToInstruments(folder, true);
    EXPECT_EQ(InstrumentPartRef(GetEnvObject(instrument)).Program(), (c.stored << 8) | 41)
        << "method " << int(c.method) << ", controller 0 = " << (c.controllers[0].data & 0x7F);
  }
}

}  // namespace
}  // namespace orvandel
