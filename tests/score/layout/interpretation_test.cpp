// Interpretation beyond the fixture table: resuming at checkpoints, the
// staves of one sequence, signature objects, and damaged input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/layout/display_lists.h"
#include "score/model/clef_table.h"
#include "score/model/display_quantize.h"
#include "score/model/key_naming.h"
#include "song/signature_sequence.h"
#include "tests/score/layout/notation_test_support.h"

namespace orvandel::testing {
namespace {


// A varied staff: eighths, chords, ties, rests and triplets over `bars`
// bars, pitches spread over two octaves.
std::vector<Cell> VariedStaff(int bars) {
  std::vector<Cell> all;
  for (int b = 0; b < bars; ++b) {
    const int base = b * 3840;
    std::vector<std::vector<Cell>> parts;
    switch (b % 4) {
      case 0:
        for (int i = 0; i < 8; ++i) parts.push_back(NoteAt(base + 480 * i, 60 + (i * 5 + b) % 24, 480));
        break;
      case 1:
        parts.push_back(NoteAt(base, 64, 1440));
        parts.push_back(NoteAt(base, 67, 1440));
        parts.push_back(NoteAt(base + 1440, 69, 2880));
        break;
      case 2:
        for (int i = 0; i < 3; ++i) parts.push_back(NoteAt(base + 320 * i, 72 + i, 320));
        parts.push_back(NoteAt(base + 1920, 61 + b % 5, 960));
        break;
      default:
        break;  // an empty bar
    }
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

std::vector<uint8_t> DisplayListCopy(Handle list) {
  const uint32_t used = DisplayListUsedBytes(list);
  const uint8_t* p = HandleBytes(list);
  return std::vector<uint8_t>(p, p + used);
}

class InterpretationTest : public NotationFixture {};

TEST_F(InterpretationTest, ChunkedRunsGiveTheListOfOneRun) {
  const int32_t n = Staff(VariedStaff(120), 120);
  Show(n);
  ASSERT_EQ(InterpretStaff(0, 0x7F000000, 0), kInterpretFinished);
  const std::vector<uint8_t> whole = DisplayListCopy(ListOf(0));
  ASSERT_GT(whole.size(), 2000u);
  struct Chunks {
    int budget;
    int step;  // end positions in ticks, mid-bar; 0 = budget only
  };
  for (const Chunks c : {Chunks{50, 0}, Chunks{200, 0}, Chunks{2000, 0}, Chunks{0, 2700}, Chunks{200, 5300}}) {
    SCOPED_TRACE(::testing::Message() << "budget " << c.budget << " step " << c.step);
    FreeAllScoreCaches();
    Show(n);
    int runs = 0;
    int32_t end = c.step ? At(c.step) : 0x7F000000;
    for (; runs < 1000; ++runs) {
      const int32_t answer = InterpretStaff(0, end, c.budget);
      ASSERT_NE(answer, kInterpretNoStaff);
      const Handle list = ListOf(0);
      // Stopped behind a checkpoint or at the end.
      bool finished = false;
      ForEachDisplayObject(list, [&](DisplayObjectRef o) {
        finished = finished || o.Kind() == kObjectEnd;
        return true;
      });
      if (finished) break;
      if (c.step) end += c.step * kTicks;
    }
    EXPECT_GT(runs, 1);
    EXPECT_EQ(DisplayListCopy(ListOf(0)), whole);
  }
}

TEST_F(InterpretationTest, CheckpointsLinkAndResumeWhereTheRunStopped) {
  const int32_t n = Staff(VariedStaff(24), 24);
  Show(n);
  // A small budget stops at the first checkpoint written once the budget
  // ran out: the newest checkpoint has link 0 and nothing but the next
  // slot's gathered objects stands behind it.
  const int32_t answer = InterpretStaff(0, 0x7F000000, 50);
  EXPECT_NE(answer, kInterpretFinished);
  Handle list = ListOf(0);
  std::vector<DisplayObjectRef> checkpoints;
  bool slotBehindNewest = false;
  ForEachDisplayObject(list, [&](DisplayObjectRef o) {
    if (o.Kind() == kObjectCheckpoint) {
      checkpoints.push_back(o);
      slotBehindNewest = false;
    }
    if (o.Kind() == kObjectChord || o.Kind() == kObjectRest) slotBehindNewest = true;
    return true;
  });
  ASSERT_GE(checkpoints.size(), 1u);
  EXPECT_EQ(checkpoints.back().CheckpointLink(), 0);
  EXPECT_FALSE(slotBehindNewest);
  for (size_t i = 0; i + 1 < checkpoints.size(); ++i) {
    EXPECT_EQ(checkpoints[i].CheckpointLink(), static_cast<int32_t>(checkpoints[i + 1].Address() - checkpoints[i].Address()));
    // At least 500 bytes apart.
    EXPECT_GT(checkpoints[i + 1].Address() - checkpoints[i].Address(), kCheckpointDistance);
  }
  // Resuming starts at the newest checkpoint before the end asked for.
  EXPECT_EQ(FindCheckpointBefore(list, 0x7F000000), checkpoints.back().Address());
  EXPECT_EQ(FindCheckpointBefore(list, checkpoints.front().Position()), 0u);
  // The finished list's last checkpoint has link -1.
  ASSERT_EQ(InterpretStaff(0, 0x7F000000, 0), kInterpretFinished);
  list = ListOf(0);
  int32_t lastLink = 1;
  ForEachDisplayObject(list, [&](DisplayObjectRef o) {
    if (o.Kind() == kObjectCheckpoint) lastLink = o.CheckpointLink();
    return true;
  });
  EXPECT_EQ(lastLink, -1);
}

TEST_F(InterpretationTest, NoCheckpointInsideATie) {
  // A note tied over bars 2-4: no checkpoint there; the next bar start
  // after it gets one.
  const int32_t n = Staff(Join({NoteAt(0, 72, 3840), NoteAt(3840, 74, 3 * 3840), NoteAt(4 * 3840, 76, 3840)}), 5);
  Show(n);
  ASSERT_EQ(InterpretStaff(0, 0x7F000000, 0), kInterpretFinished);
  std::vector<int32_t> at;
  ForEachDisplayObject(ListOf(0), [&](DisplayObjectRef o) {
    if (o.Kind() == kObjectCheckpoint) at.push_back((o.Position() - static_cast<int32_t>(Line(0).Start())) / kTicks);
    return true;
  });
  ASSERT_FALSE(at.empty());
  for (int32_t p : at) EXPECT_TRUE(p <= 3840 || p >= 4 * 3840) << p;
}

TEST_F(InterpretationTest, KeyChangeAtTheRunStartShowsThePreviousKey) {
  const int32_t n = Staff(Join({NoteAt(0, 72, 3840), NoteAt(3840, 74, 3840)}), 2);
  AddKeySignature(0, At(0), 9, false);
  AddKeySignature(0, At(3840), 5, false);
  Show(n);
  // A list holding only a checkpoint at bar 2: the run starts there.
  ASSERT_EQ(InterpretStaff(0, 0x7F000000, 0), kInterpretFinished);
  const std::string all = Dump(0);
  EXPECT_NE(all.find("key 3840 9>5"), std::string::npos) << all;
  // The same key object when a run starts exactly at the key change.
  ASSERT_EQ(SelectStaff(0), 1);
  ForEachDisplayObject(CurrentStaff().list, [&](DisplayObjectRef o) {
    if (o.Kind() == kObjectCheckpoint && o.Position() == At(3840)) {
      o.SetCheckpointLink(0);
      o.Next().SetSize(0);
      return false;
    }
    return true;
  });
  ASSERT_EQ(InterpretStaff(0, 0x7F000000, 0), kInterpretFinished);
  EXPECT_EQ(Dump(0), all);
}

TEST_F(InterpretationTest, TwoVoicesOnOneStaveSplitByChannel) {
  // Stave 2 of the piano style made a second voice of stave 1: voice 1
  // takes channel 0, voice 2 channel 1.
  const int32_t n = Staff(Join({NoteAt(0, 72, 3840, {}, 0), NoteAt(0, 60, 1920, {}, 1), NoteAt(1920, 62, 1920, {}, 1)}), 1, 4);
  Stave(n, 0).SetChannel(0);
  Stave(n, 1).SetChannel(1);
  Stave(n, 1).SetFlags(0x03);
  Stave(n, 1).SetLowestPitch(0);
  Stave(n, 1).SetHighestPitch(127);
  Stave(n, 1).SetClef(2);
  Stave(n, 0).SetLowestPitch(0);
  Show(n);
  ASSERT_EQ(StaffCount(), 2);
  EXPECT_EQ(Interpret(n, 0),
            "clef 0 c2\nkey 0 7>7\ntime 0\nchord 69 0 v80 st00 hd00 bm00 [-3 h0]\nend 3840\n");
  EXPECT_EQ(Interpret(n, 1),
            "clef 0 c2\nkey 0 7>7\ntime 0\nchord 69 0 v72 st41 hd00 bm00 [-10 h1]\nchord 40 1920 v72 st41 hd00 bm00 [-9 h1]\nend 3840\n");
}

TEST_F(InterpretationTest, PedalsTextsAndSymbolsBelongToTheirStaff) {
  const Cell pedal = {static_cast<uint32_t>(At(480)) | 0xB0u, static_cast<uint16_t>((64 << 8) | 127)};
  const Cell symbolOther = {static_cast<uint32_t>(At(960)) | 0x71u, static_cast<uint16_t>((62 << 8) | 3)};
  const Cell symbolOwn = {static_cast<uint32_t>(At(960)) | 0x70u, static_cast<uint16_t>((62 << 8) | 3)};
  const int32_t n = Staff(Join({NoteAt(0, 72, 1920), {pedal, symbolOther, symbolOwn}, NoteAt(1920, 74, 1920)}), 1);
  const std::string text = Interpret(n, 0, false, false);
  // The pedal and the staff's own symbol; the symbol of voice 1 is left out.
  EXPECT_NE(text.find("symbol 480 ev12"), std::string::npos) << text;
  EXPECT_NE(text.find("symbol 960 ev24"), std::string::npos) << text;
  EXPECT_EQ(text.find("ev18"), std::string::npos) << text;
}

TEST_F(InterpretationTest, StaffThatCannotBeSelected) {
  const int32_t n = Staff(NoteAt(0, 72, 960), 1);
  Show(n);
  EXPECT_EQ(InterpretStaff(5, 0x7F000000, 0), kInterpretNoStaff);
  EXPECT_EQ(InterpretStaff(-1, 0x7F000000, 0), kInterpretNoStaff);  // nothing selected
  // A line whose sequence lost its style copy.
  SequenceRef(GetSeqPtr(n)).SetStyleCopyLength(0);
  EXPECT_EQ(InterpretStaff(0, 0x7F000000, 0), kInterpretNoStaff);
}

class DamagedInputTest : public NotationFixture {
 protected:
  // Interprets line 0 in full and checks the list's objects: sound sizes,
  // slots advancing, the end reached.
  void InterpretAndCheck(int32_t n) {
    Show(n);
    ASSERT_EQ(InterpretStaff(0, 0x7F000000, 0), kInterpretFinished);
    const Handle list = ListOf(0);
    int32_t last = INT32_MIN;
    bool ended = false;
    int slots = 0;
    ForEachDisplayObject(list, [&](DisplayObjectRef o) {
      if (o.Kind() == kObjectChord || o.Kind() == kObjectRest) {
        EXPECT_GT(o.Position(), last);
        last = o.Position();
        ++slots;
      }
      if (o.Kind() == kObjectChord) {
        EXPECT_LE(o.NoteCount(), 128);
        EXPECT_EQ(o.Size(), kChordObjectSize + kChordNoteSize * o.NoteCount() + kChordSymbolSize * o.SymbolCount());
      }
      ended = ended || o.Kind() == kObjectEnd;
      return true;
    });
    EXPECT_TRUE(ended);
    EXPECT_GT(slots, 0);
    EXPECT_LE(DisplayListUsedBytes(list), GetHandleSize(list));
  }
};

TEST_F(DamagedInputTest, TwoHundredNotesInOneSlotKeepOneChordOf128) {
  std::vector<Cell> cells;
  for (int i = 0; i < 200; ++i) {
    auto note = NoteAt(0, i % 128, 960 + i);
    cells.insert(cells.end(), note.begin(), note.end());
  }
  const int32_t n = Staff(cells, 1);
  InterpretAndCheck(n);
  int notes = 0;
  ForEachDisplayObject(ListOf(0), [&](DisplayObjectRef o) {
    if (o.Kind() == kObjectChord && o.Position() == kBar1) notes = o.NoteCount();
    return true;
  });
  EXPECT_EQ(notes, 128);
}

TEST_F(DamagedInputTest, BarsShorterThanA32ndReadAsFourFour) {
  const int32_t n = Staff(NoteLine(0, 480, 8, 480, {72, 74}), 2);
  ASSERT_NE(AddTimeSignature(0, At(0), 1, 6, 0, 0, false), 0u);  // a bar of a 64th note
  InterpretAndCheck(n);
  const std::string text = Dump(0, false, false);
  // 4/4 bars: beamed from half-note lines, the second bar a whole rest.
  EXPECT_NE(text.find("chord 40 1440 v56 st01 hd00 bm10"), std::string::npos) << text;
  EXPECT_NE(text.find("bar# 3840 n"), std::string::npos) << text;
  EXPECT_NE(text.find("rest 69 3840 v80"), std::string::npos) << text;
  EXPECT_EQ(text.find("chord 69 480"), std::string::npos) << text;
}

TEST_F(DamagedInputTest, OverlappingNotesOnEveryPitch) {
  std::vector<Cell> cells;
  for (int i = 0; i < 128; ++i) {
    auto note = NoteAt(i * 30, i, 7680 - i * 30);
    cells.insert(cells.end(), note.begin(), note.end());
  }
  InterpretAndCheck(Staff(cells, 2));
}

TEST_F(DamagedInputTest, DamagedLengthsAndAttributeCells) {
  const std::vector<Cell> cells = Join({
      // A length cell holding the longest length, a zero length, a note
      // without a length cell and attribute cells of every kind with
      // every byte set.
      {{static_cast<uint32_t>(At(0)) | 0x90u, (60 << 8) | 90}, {0x80000000u | 0x00000080u, 0}},
      {{static_cast<uint32_t>(At(240)) | 0x90u, (62 << 8) | 90}, {0xFFFFFF80u, 0}},
      {{static_cast<uint32_t>(At(480)) | 0x91u, (64 << 8) | 90}},
      NoteAt(960, 65, 480, {Attribute(0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF), Attribute(0x82, 0xFF, 0xFF, 0xFF),
                            Attribute(0x83, 0xFF, 0x7F, 0xFF), Attribute(0xC5, 0xFF, 0x7F, 0)}),
      NoteAt(1440, 67, 480, {Attribute(0xC1, 3, 0, 3, 0x33, 0x0F), Attribute(0xC2, 0x3F, 0xFF, 0x7F), Attribute(0x83, 0, 0x80, 0x80)}),
      // A rest placeholder alone and one beside a note.
      {{static_cast<uint32_t>(At(1920)) | 0x90u, (60 << 8) | 90}, {MakeNoteLengthCell(960 * kTicks, 0xFE), 0}},
      {{static_cast<uint32_t>(At(2880)) | 0x90u, (60 << 8) | 90}, {MakeNoteLengthCell(960 * kTicks, 0xFE), 0}},
      NoteAt(2880, 69, 960),
      // A clef change to a clef beyond the table and a lyric cut short.
      {{static_cast<uint32_t>(At(3000)) | 0x70u, (80 << 8) | 99}, {static_cast<uint32_t>(At(3100)) | 0x70u, (61 << 8)}},
  });
  InterpretAndCheck(Staff(cells, 2));
}

TEST_F(DamagedInputTest, EventsOutOfOrder) {
  const std::vector<Cell> cells = Join({NoteAt(2880, 72, 480), NoteAt(0, 74, 480), NoteAt(1920, 76, 960), NoteAt(960, 77, 240)});
  InterpretAndCheck(Staff(cells, 1));
}

}  // namespace
}  // namespace orvandel::testing
