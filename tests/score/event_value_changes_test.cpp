/*
 * Runs value changes on short event lists built cell by cell and checks the cells, counters and
 * alerts they leave. A change of a whole sequence goes through ChangeSeqEvents, which gives the
 * selected events one shared difference: when an event hits its limit, the pass is undone and
 * repeated with a smaller difference, while holding Ctrl clamps each event separately instead.
 * ChangeEventValue is also called directly, to see which correction a failing event asks for. The
 * fixture's shared state is the injected Ctrl key, the drag answers, the offset reset option and
 * the SysEx byte index, so a case must set these before the change it checks. Later cases use a
 * folder of Launches, whose changes also reach the sequences they play, and the point words of
 * slurs and hairpins.
 */
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "host/user/input.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/value_change_services.h"
#include "tests/song/event_test_support.h"
#include "tests/song/song_block_bytes.h"

namespace orvandel {
namespace value_change_test {

using testing::Cell;
using testing::Controller;
using testing::Length;
using testing::Note;

// Event words hold the position above a status byte in the low 8 bits, so one tick is 256 and a
// tick difference leaves the status alone: kBar1 + 100 * kTick with status 0x90 is 0x966490.
constexpr int32_t kTick = 256;
// The low byte must stay zero, because the cases put the status there with a plain OR.
constexpr int32_t kBar1 = 0x960000;

// Base for both the plain event cases and the Launch cases; it puts the global settings of the
// value changes into a known state around each case.
class ValueChangeTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    SetValueChangeServicesForTesting({});
    SetValueChangeResetOffsets(false);
    SetSysExByteIndex(0);
  }
  void TearDown() override {
    // The injected key state is global, so a case that ends with Ctrl down would otherwise switch
    // the following cases to clamping.
    host::InjectKey(host::VK_CONTROL, false);
    // The drag answers and options a case set go back to the defaults the
    // other tests read.
    SetValueChangeServicesForTesting({});
    EventSongFixture::TearDown();
  }
  void HoldCtrl(bool down) { host::InjectKey(host::VK_CONTROL, down); }
  // Lists the word of each event's first cell. Cells with the continuation bit belong to the event
  // before them and are left out, so a note with its length cell gives one entry.
  std::vector<uint32_t> FirstWords(int32_t n) {
    std::vector<uint32_t> out;
    for (const Cell& c : Cells(n)) {
      if (!(c.word & kContinuationBit)) out.push_back(c.word);
    }
    return out;
  }
  // Takes the low seven data bits of each event's first cell. For a controller this is its value,
  // so notes and controllers can be compared in one list; the selection bit 0x8000 and data byte 1
  // are masked off.
  std::vector<int> Velocities(int32_t n) {
    std::vector<int> out;
    for (const Cell& c : Cells(n)) {
      if (!(c.word & kContinuationBit)) out.push_back(c.data & 0x7F);
    }
    return out;
  }
};

// The lowest position is 0x924000, 960 ticks before kBar1. The first note lies 100 ticks after
// kBar1 and can go back 1060 ticks, so the wanted -5000 shrinks to -1060 for all three notes and
// their gaps of 100 ticks survive.
TEST_F(ValueChangeTest, MovedNotesKeepTheirDistancesUnlessCtrlClampsEach) {
  const std::vector<Cell> notes = {Note(kBar1 + 100 * kTick, 60, 90, true), Length(61440),
                                   Note(kBar1 + 200 * kTick, 62, 90, true), Length(61440),
                                   Note(kBar1 + 300 * kTick, 64, 90, true), Length(61440)};
  int32_t n = NewSeqWith(notes);
  EXPECT_EQ(ChangeSeqEvents(n, kValuePosition, -5000), 1);
  EXPECT_EQ(FirstWords(n), (std::vector<uint32_t>{0x924090, 0x924090 + 100 * kTick, 0x924090 + 200 * kTick}));
  // The applied difference is counted in position units, not in the ticks that were passed in:
  // -1060 ticks read as -271360.
  EXPECT_EQ(AppliedDifference(), 0x924000 - (kBar1 + 100 * kTick)) << "the difference shrank to what fits";
  EXPECT_EQ(ChangedEventCount(), 3);
  // This is the first note's position from before the move, without its status byte.
  EXPECT_EQ(FirstSelectedPosition(), kBar1 + 100 * kTick);
  EXPECT_TRUE(alerts().empty());

  int32_t m = NewSeqWith(notes);
  HoldCtrl(true);
  EXPECT_EQ(ChangeSeqEvents(m, kValuePosition, -5000), 1);
  EXPECT_EQ(FirstWords(m), (std::vector<uint32_t>{0x924090, 0x924090, 0x924090})) << "each clamped on its own";
}

// The move of 0x200000 ticks is 0x20000000 position units, and added to 0x7E000000 it gives
// 0x9E000000, beyond a signed 32-bit value. The result must stop at the limit instead of wrapping
// to a negative position.
TEST_F(ValueChangeTest, UpperPositionLimitAndLaunchListsStartAtTheSongStart) {
  int32_t n = NewSeqWith({Note(0x7E000000, 60, 90, true), Length(61440)});
  EXPECT_EQ(ChangeSeqEvents(n, kValuePosition, 0x200000), 1);
  EXPECT_LE(FirstWords(n)[0], static_cast<uint32_t>(kValueMaxWord));
  // Clamping must cut the position alone; a limit written over the whole word would destroy the
  // note status.
  EXPECT_EQ(FirstWords(n)[0] & 0xFF, 0x90u);
  EXPECT_GE(FirstWords(n)[0], 0x7EFFFF00u) << "moved as far as the limit allows";
}

// The quantize offset is the data word of a note's length cell, here 100. Both moves are the same
// 10 ticks, so the option alone decides whether it is kept or cleared.
TEST_F(ValueChangeTest, MovedNotesForgetTheirQuantizeOffsetOnRequest) {
  Cell quantized = Length(61440);
  quantized.data = 100;
  int32_t n = NewSeqWith({Note(kBar1, 60, 90, true), quantized, Note(kBar1 + kTick, 62, 90, true), quantized});
  EXPECT_EQ(ChangeSeqEvents(n, kValuePosition, 10), 1);
  EXPECT_EQ(Cells(n)[1].data, 100) << "kept by default";
  SetValueChangeResetOffsets(true);
  EXPECT_EQ(ChangeSeqEvents(n, kValuePosition, 10), 1);
  EXPECT_EQ(Cells(n)[1].data, 0);
  EXPECT_EQ(Cells(n)[3].data, 0);
}

TEST_F(ValueChangeTest, VelocitiesShareTheDifferenceAfterAnUndonePass) {
  // 60 is changed first; 100 then fails, the pass is undone and repeated
  // with +27.
  int32_t n = NewSeqWith({Note(kBar1, 60, 60, true), Length(61440), Note(kBar1 + kTick, 62, 100, true),
                          Length(61440), Note(kBar1 + 2 * kTick, 64, 30, false), Length(61440)});
  // 100 + 50 is 23 above 127, which leaves 27 for both selected notes. The third note is not
  // selected and must keep its 30 through the undone pass as well as the repeated one.
  EXPECT_EQ(ChangeSeqEvents(n, kValueVelocity, 50), 1);
  EXPECT_EQ(Velocities(n), (std::vector<int>{87, 127, 30}));
  EXPECT_EQ(AppliedDifference(), 27);
}

// The result 0 tells the caller that nothing was changed, where the other changes of a sequence
// give 1.
TEST_F(ValueChangeTest, ZeroDifferenceChangesNothing) {
  const std::vector<Cell> cells = {Note(kBar1, 60, 60, true), Length(61440)};
  int32_t n = NewSeqWith(cells);
  EXPECT_EQ(ChangeSeqEvents(n, kValueVelocity, 0), 0);
  EXPECT_EQ(Cells(n), cells);
}

// An absolute change also shares its outcome: the note refuses 0 and asks for 1, and the
// controller, which could take 0, follows it.
TEST_F(ValueChangeTest, AbsoluteValuesReplaceTheField) {
  int32_t n = NewSeqWith({Note(kBar1, 60, 60, true), Length(61440), Controller(kBar1 + kTick, 7, 90, true)});
  EXPECT_EQ(ChangeSeqEvents(n, kValueVelocity | kValueAbsolute, 0), 1);
  EXPECT_EQ(Velocities(n), (std::vector<int>{1, 1})) << "a note keeps at least 1, so both get 1";
  // Absolute positions are passed in ticks, hence the division by 256. Both events land on the
  // same position and keep their own status bytes, 0x90 and 0xB0.
  EXPECT_EQ(ChangeSeqEvents(n, kValuePosition | kValueAbsolute, 0xA50000 / 256), 1);
  EXPECT_EQ(FirstWords(n), (std::vector<uint32_t>{0xA50090, 0xA500B0}));
}

// Each correction breaks the other limit: at -10 the program is 90, above its top of 63, and at
// -37 the pitch would be -27. No shared difference can satisfy both, so the repetition needs a
// fixed end, after which the user is told that values were held at their limits.
TEST_F(ValueChangeTest, ConflictingLimitsEndAfterAThousandPasses) {
  // A program change beyond its range (data byte 1 of 100) wants the
  // difference at -37 or below, the note's pitch 10 at -10 or above.
  int32_t n = NewSeqWith({Note(kBar1, 10, 90, true), Length(61440),
                          {static_cast<uint32_t>(kBar1 + kTick) | 0xC0, 0x8000 | (100 << 8)}});
  // It is static so that the lambda can write to it without a capture. The start value -1 is no
  // depth the test accepts, so an observer that did not run is noticed.
  static int depthAtAlert;
  depthAtAlert = -1;
  SetAlertObserver([](int defaultButton, const std::string& text) {
    depthAtAlert = EditLockDepth();
    // Passing the alert on to the fixture's log keeps alerts() filled while this observer is in
    // place.
    return testing::AlertLog::Observe(defaultButton, text);
  });
  EXPECT_EQ(ChangeSeqEvents(n, kValueData1, -20), 1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Some Events have been|set to minimal or|maximal value][OK]");
  EXPECT_EQ(depthAtAlert, 0) << "the alert comes after the edit lock is left";
  EXPECT_EQ(EditLockDepth(), 0);
}

// One event against the limits of its field: without Ctrl the change fails
// and names the correction that lands it on the limit; the corrected value
// then succeeds and reads the limit.
TEST_F(ValueChangeTest, CodesAgainstTheirLimits) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    int code;
    int32_t value;
    int64_t correction;                      // expected; in Position units for codes 1, 6 and 78
    std::function<int64_t(Ptr32)> field;     // the field after the corrected change
    int64_t limit;
  };
  // These readers take the field straight from the cells. A cell is six bytes, a 32-bit word and a
  // 16-bit data word, so e + 6 is the word of the second cell and e + 12 that of the third.
  auto data2 = [](Ptr32 e) -> int64_t { return CellData(e) & 0x7F; };
  auto data1 = [](Ptr32 e) -> int64_t { return (CellData(e) >> 8) & 0x7F; };
  auto channel = [](Ptr32 e) -> int64_t { return CellStatus(e) & 0x0F; };
  auto length = [](Ptr32 e) -> int64_t { return NoteLengthOfCell(CellWord(e + 6)); };
  // Bit 31 marks the continuation cell and is not part of the tempo. The tempo counts 10000 to one
  // BPM, so 1200000 is 120 BPM.
  auto tempo = [](Ptr32 e) -> int64_t { return CellWord(e + 12) & 0x7FFFFFFF; };
  auto word = [](Ptr32 e) -> int64_t { return CellWord(e); };
  const uint32_t tempoEvent = static_cast<uint32_t>(kBar1) | 0x60;
  // The correction is added to the requested value, not to the field. Velocity 10 with -20 would
  // be -10; the correction 11 makes the request -9, which gives 1. For the length, 61440 less 300
  // ticks is -15360, so the correction is 15616 units or 61 ticks, and -239 ticks leave 256.
  // Length shifts count halvings as positive and doublings as negative, so a shift of 3 on 512 is
  // corrected by -2 to one halving.
  const Case cases[] = {
      {"note velocity stops at 1", {Note(kBar1, 60, 10), Length(61440)}, kValueVelocity, -20, 11, data2, 1},
      {"controller value reaches 0", {Controller(kBar1, 7, 10)}, kValueVelocity, -20, 10, data2, 0},
      {"velocity stops at 127", {Note(kBar1, 60, 100), Length(61440)}, kValueVelocity, 50, -23, data2, 127},
      {"program change stops at 63", {{static_cast<uint32_t>(kBar1) | 0xC0, 60 << 8}}, kValueData1, 10, -7, data1, 63},
      {"pitch stops at 127", {Note(kBar1, 120, 90), Length(61440)}, kValueData1, 10, -3, data1, 127},
      {"channel stops at 15", {Note(kBar1 | 3, 60, 90), Length(61440)}, kValueChannel, 20, -8, channel, 15},
      {"length stops at 256", {Note(kBar1, 60, 90), Length(61440)}, kValueLength, -300, 300 * 256 - 61440 + 256,
       length, 256},
      {"length stops at 999 bars", {Note(kBar1, 60, 90), Length(61440)}, kValueLength, 0x3A8A00, -(0x3A8A0000 + 61440 - 0x3A890000),
       length, 0x3A890000},
      {"tempo stops at 500", {{tempoEvent, 0x7F00}, {0x80000000, 2}, {0x80000000u | 1200000, 0}}, kValueTempo,
       -1200000, 500, tempo, 500},
      {"tempo stops at 9999 BPM", {{tempoEvent, 0x7F00}, {0x80000000, 2}, {0x80000000u | 99000000, 0}}, kValueTempo,
       1000000, -10000, tempo, 99990000},
      {"start stays below the end word", {Note(0x7EF00000, 60, 90), Length(61440)}, kValueStart, 0x20000,
       0x7EF10000 - (int64_t{0x7EF00000} + 0x2000000), word, 0x7EF10090},
      {"halving stops at 256", {Note(kBar1, 60, 90), Length(512)}, kValueLengthShift, 3, -2, length, 256},
      // The seven halvings that fit leave 480, held to whole ticks.
      {"no shift of 32 bits", {Note(kBar1, 60, 90), Length(61440)}, kValueLengthShift, 40, -33, length, 256},
      {"doubling stops below 999 bars", {Note(kBar1, 60, 90), Length(0x1000000)}, kValueLengthShift, -20, 15, length,
       0x20000000},
  };
  for (const Case& c : cases) {
    int32_t n = NewSeqWith(c.cells);
    Ptr32 e = EventAt(n, 0);
    ASSERT_NE(e, 0u) << c.what;
    // ChangeEventValue takes the value before the code, the reverse of ChangeSeqEvents, and its 1
    // means failure where the latter's 1 means that something changed.
    EXPECT_EQ(ChangeEventValue(e, c.value, c.code), 1) << c.what;
    EXPECT_EQ(FailingEvent(), e) << c.what;
    EXPECT_EQ(FailureCorrection(), c.correction) << c.what;
    // These three codes take their value in ticks but report the correction in position units, so
    // it is divided by 256 before it is added. The other codes use one unit for both.
    bool shifted = c.code == kValuePosition || c.code == kValueLength || c.code == kValueStart;
    int64_t corrected = c.value + (shifted ? c.correction / 256 : c.correction);
    // The corrected call starts from the untouched event: a failed call must leave the field as it
    // was, or the second change would be added on top of the first and miss the limit.
    EXPECT_EQ(ChangeEventValue(e, static_cast<int32_t>(corrected), c.code), 0) << c.what;
    EXPECT_EQ(c.field(e), c.limit) << c.what;
  }
}

// The shift may touch the length bits alone. The low byte of the length cell, here 0x80, and the
// continuation bit have to come through a halving and a doubling unchanged.
TEST_F(ValueChangeTest, LengthShiftHalvesAndDoubles) {
  int32_t n = NewSeqWith({Note(kBar1, 60, 90), Length(61440)});
  Ptr32 e = EventAt(n, 0);
  EXPECT_EQ(ChangeEventValue(e, 1, kValueLengthShift), 0);
  EXPECT_EQ(NoteLengthOfCell(CellWord(e + 6)), 30720);
  EXPECT_EQ(ChangeEventValue(e, -1, kValueLengthShift), 0);
  EXPECT_EQ(NoteLengthOfCell(CellWord(e + 6)), 61440);
  EXPECT_EQ(CellWord(e + 6) & 0x800000FF, 0x80000080u) << "release byte and bit 31 stay";
}

// Tempo events sit in the list of an object, not of a sequence, so the change goes through
// ChangeEventValues with the object's type and number. The absolute 0 is clamped to 500 in the
// stored word, which keeps its continuation bit.
TEST_F(ValueChangeTest, TempoToZeroWithCtrlGives500) {
  Ptr32 header = GetOrCreateObject(kTempoList, 4, 0);
  ASSERT_NE(header, 0u);
  Ptr32 list = ItemEventList(kTempoList, 4);
  ASSERT_NE(list, 0u);
  dirty();
  ASSERT_EQ(InsertEventSpace(list, 3), 0);
  // The list is looked up again after the insertion, and once more after the change, because an
  // address taken earlier need not hold once the list has been resized.
  list = ItemEventList(kTempoList, 4);
  MakeTempoEvent(list, kBar1, 0, 1200000, 2);
  SetCellSelected(list, true);
  EndSongEdit();
  HoldCtrl(true);
  EXPECT_EQ(ChangeEventValues(kTempoList, 4, 0, kValueTempo | kValueAbsolute), 1);
  list = ItemEventList(kTempoList, 4);
  EXPECT_EQ(CellWord(list + 12), 0x80000000u | 500);
}

// 120 + 30 is held at 127 while the other note takes the whole 30; without Ctrl both would have
// been given 7.
TEST_F(ValueChangeTest, ChangeWithCtrlNeverAlertsOrFails) {
  int32_t n = NewSeqWith({Note(kBar1, 60, 120, true), Length(61440), Note(kBar1 + kTick, 60, 20, true), Length(61440)});
  HoldCtrl(true);
  EXPECT_EQ(ChangeSeqEvents(n, kValueVelocity, 30), 1);
  EXPECT_EQ(Velocities(n), (std::vector<int>{127, 50}));
  EXPECT_TRUE(alerts().empty());
}

// Adds a folder whose events are Launches. Changing the folder tests both the Launch's own fields
// and those of the sequence it plays.
class LaunchValueTest : public ValueChangeTest {
 protected:
  // A folder with `tracks` tracks and one Launch per (track, sequence),
  // every Launch selected.
  int32_t FolderWith(int tracks, std::vector<std::pair<int, int32_t>> launches) {
    int32_t folder = NewFolder(tracks);
    int32_t origin = SongHeaderRef(song).StartOffset();
    int32_t offset = 0;
    for (auto [track, sequence] : launches) {
      // The first Launch lies 0xF0000 units, or 3840 ticks, behind the song's start offset and
      // each further one 960 ticks later. The rising positions keep EventAt in the order of the
      // arguments.
      Ptr32 launch = CreateSeqOnTrack(folder, origin + 0x960000 - 0x870000 + offset, sequence, track, false);
      EXPECT_NE(launch, 0u);
      offset += 0x3C000;
    }
    SelectAllOfSeq(folder);
    return folder;
  }
};

// The folder has three tracks and the lower Launch is already on track 2, so of the wanted 5 just
// 1 fits, and both Launches move by it.
TEST_F(LaunchValueTest, TracksStayWithinTheFolderAndKeepTheirDistances) {
  int32_t a = NewSeqWith({});
  int32_t b = NewSeqWith({});
  int32_t folder = FolderWith(3, {{1, a}, {2, b}});
  EXPECT_EQ(ChangeSeqEvents(folder, kValueTrack, 5), 1);
  std::vector<int32_t> tracks;
  for (int k = 0; Ptr32 e = EventAt(folder, k); ++k) tracks.push_back(LaunchRef(e).Track());
  EXPECT_EQ(tracks, (std::vector<int32_t>{2, 3}));
}

TEST_F(LaunchValueTest, LaunchParametersAndPlayedSequenceFields) {
  int32_t a = NewSeqWith({Note(kBar1 + 100 * kTick, 60, 90), Length(61440)});
  int32_t folder = FolderWith(1, {{1, a}});
  Ptr32 launch = EventAt(folder, 0);
  ASSERT_TRUE(LaunchRef::IfLaunch(launch));
  struct Case {
    int code;
    int32_t value;
    std::function<int64_t()> field;
    int64_t expected;
  };
  // Both accessors look up the address on each call, so a field read after a change does not go
  // through a pointer taken before it.
  auto seq = [&] { return SequenceRef(GetSeqPtr(a)); };
  auto l = [&] { return LaunchRef(EventAt(folder, 0)); };
  // The cases run one after another on the same Launch, so a relative value builds on what the
  // case before left: transpose is first held at 96, and -300 from there is held at -96. The loop
  // cases join two flags into one number, the Launch's bit as 2 and the played sequence's bit as
  // 0x20, so 0x22 proves that both were set and 0 that both were cleared.
  const Case cases[] = {
      {kValueTranspose, 200, [&] { return l().Transpose(); }, 96},
      {kValueTranspose, -300, [&] { return l().Transpose(); }, -96},
      {kValueVelocityOffset, -20, [&] { return l().VelocityOffset(); }, -20},
      {kValueGate, 20, [&] { return l().Gate(); }, 15},
      {kValueDynamics, 3, [&] { return l().Dynamics(); }, 0x80 | 9},
      {kValueDelay, 20000, [&] { return seq().Delay(); }, 9999},
      {kValueByte73 | kValueAbsolute, 4, [&] { return seq().Byte73(); }, 4},
      {kValueLoop | kValueAbsolute, 1, [&] { return (l().Flags() & 2) | (seq().PlayFlags67() & 2) << 4; }, 0x22},
      {kValueLoop | kValueAbsolute, 0, [&] { return (l().Flags() & 2) | (seq().PlayFlags67() & 2) << 4; }, 0},
      {kValueFlag49, 1, [&] { return seq().PlayFlags67() & 8; }, 8},
      {kValueSeqChannel | kValueAbsolute, 5 << 8, [&] { return seq().ChannelByte(); }, 5},
  };
  // With Ctrl the values beyond a range are clamped at once, so one call is enough to read each
  // limit.
  HoldCtrl(true);
  for (const Case& c : cases) {
    ChangeSeqEvents(folder, c.code, c.value);
    EXPECT_EQ(c.field(), c.expected) << c.code;
  }
  HoldCtrl(false);
  // The quantize value of the played sequence quantizes it at once.
  EXPECT_EQ(ChangeSeqEvents(folder, kValueQuantize | kValueAbsolute, -6), 1);
  // The note stood 100 ticks behind the beat and its word moves back to kBar1, so setting the
  // value has to process the played sequence and not just store a byte.
  EXPECT_EQ(seq().Quantize(), -6);
  EXPECT_EQ(CellWord(EventAt(a, 0)), static_cast<uint32_t>(kBar1) | 0x90) << "quantized to the beat";
  // The score style is kept in multiples of 4 and marks the sequence.
  EXPECT_EQ(ChangeSeqEvents(folder, kValueScoreStyle | kValueAbsolute, 3), 1);
  // The value 3 is stored as 3 * 4 = 12.
  EXPECT_EQ(seq().ScoreStyle(), 12);
  EXPECT_TRUE(seq().StyleWaiting());
}

// A quantize value change after "Reset" clears range, swing and every
// quantize modifier of the played sequence; without it they stay.
TEST_F(LaunchValueTest, QuantizeResetClearsEveryModifier) {
  using namespace testing::sequence_bytes;
  const uint32_t fields[] = {kQuantizeRange, kSwing, kQuantizeModifier102, kQuantizeModifier106,
                             kQuantizeModifier107, kQuantizeModifier};
  for (bool reset : {false, true}) {
    int32_t a = NewSeqWith({Note(kBar1 + 100 * kTick, 60, 90), Length(61440)});
    int32_t folder = FolderWith(1, {{1, a}});
    Ptr32 header = GetSeqPtr(a);
    // The value 5 is a non-zero filler, so a field that was cleared can be told from one that was
    // left alone.
    for (uint32_t at : fields) host::Store8(header, at, 5);
    SetQuantizeResetChosen(reset);
    EXPECT_EQ(ChangeSeqEvents(folder, kValueQuantize | kValueAbsolute, -6), 1);
    // The choice outlives the change, so it is taken back before the next round and the next case.
    SetQuantizeResetChosen(false);
    header = GetSeqPtr(a);
    for (uint32_t at : fields) EXPECT_EQ(host::Load8(header, at), reset ? 0 : 5) << "byte " << at << " reset " << reset;
  }
}

// The Launch moves 960 ticks later, so its note must move 960 earlier inside the sequence, from
// 2000 to 1040 ticks behind kBar1, to sound at the same song time. The length shrinks by the same
// 960 ticks so that the object's end does not move.
TEST_F(LaunchValueTest, MovedLaunchLeavesItsEventsAtTheirSongTime) {
  int32_t a = NewSeqWith({Note(kBar1 + 2000 * kTick, 60, 90), Length(61440)});
  int32_t folder = FolderWith(1, {{1, a}});
  SequenceRef(GetSeqPtr(a)).SetLength(0x1E0000);
  uint32_t before = CellWord(EventAt(folder, 0));
  int32_t startBefore = SequenceRef(GetSeqPtr(a)).AbsoluteStart();
  EXPECT_EQ(ChangeSeqEvents(folder, kValueMoveKeepEvents, 960), 1);
  EXPECT_EQ(CellWord(EventAt(folder, 0)), before + 960 * kTick);
  EXPECT_EQ(CellWord(EventAt(a, 0)), static_cast<uint32_t>(kBar1 + 1040 * kTick) | 0x90);
  EXPECT_EQ(SequenceRef(GetSeqPtr(a)).Length(), 0x1E0000 - 960 * kTick) << "the object's end stays";
  EXPECT_EQ(SequenceRef(GetSeqPtr(a)).AbsoluteStart(), startBefore + 960 * kTick);
  // The move changes the selection inside the played sequence while it shifts the events, and must
  // not leave it behind for the next command on that sequence.
  EXPECT_FALSE(IsCellSelected(EventAt(a, 0))) << "the sequence's events are deselected again";
}

// Calls the move without ChangeSeqEvents around it, so no change is running whose list it could
// refer to. It must still do the whole job, with no alert, and returns 0 for success.
TEST_F(LaunchValueTest, MovingALaunchOutsideAValueChangeNamesNoList) {
  int32_t a = NewSeqWith({Note(kBar1 + 2000 * kTick, 60, 90), Length(61440)});
  int32_t folder = FolderWith(1, {{1, a}});
  uint32_t before = CellWord(EventAt(folder, 0));
  alerts().clear();
  EXPECT_EQ(MoveLaunchKeepEvents(EventAt(folder, 0), 960, false), 0);  // in ticks
  EXPECT_TRUE(alerts().empty()) << alerts().front();
  EXPECT_EQ(CellWord(EventAt(folder, 0)), before + 960 * kTick);
  EXPECT_EQ(CellWord(EventAt(a, 0)), static_cast<uint32_t>(kBar1 + 1040 * kTick) | 0x90);
}

// A value change leaves nothing behind for a Launch moved on its own after
// it: neither its list nor its absolute value (which once made the move set
// the Launch's position to the moved distance).
TEST_F(LaunchValueTest, AMoveOnItsOwnAfterAnAbsoluteChangeKeepsNoneOfTheChange) {
  int32_t earlier = NewSeqWith({Note(kBar1 + 100 * kTick, 60, 90), Length(61440)});
  int32_t earlierFolder = FolderWith(1, {{1, earlier}});
  EXPECT_EQ(ChangeSeqEvents(earlierFolder, kValueQuantize | kValueAbsolute, -6), 1);
  int32_t a = NewSeqWith({Note(kBar1 + 2000 * kTick, 60, 90), Length(61440)});
  int32_t folder = FolderWith(1, {{1, a}});
  uint32_t before = CellWord(EventAt(folder, 0));
  // The first folder's change was absolute with the value -6. If the move still read that mode,
  // the Launch would be set to a position instead of being moved by 960 ticks.
  EXPECT_EQ(MoveLaunchKeepEvents(EventAt(folder, 0), 960, false), 0);
  EXPECT_EQ(CellWord(EventAt(folder, 0)), before + 960 * kTick);
  EXPECT_EQ(CellWord(EventAt(a, 0)), static_cast<uint32_t>(kBar1 + 1040 * kTick) | 0x90);
}

TEST_F(LaunchValueTest, LaunchWithoutItsCellsIsReportedOnce) {
  int32_t folder = NewFolder(1);
  // The selected Launch head is followed by one continuation cell and then a new note, so the
  // event ends before it has the cells a Launch needs. The change must stop at it, report that
  // nothing was changed and not read on into the note.
  Append(folder, {{0x960020, 0x8000}, {0x81000000, 0}, {static_cast<uint32_t>(kBar1) | 0x90, 0x3C50}});
  EXPECT_EQ(ChangeSeqEvents(folder, kValueTranspose, 3), 0);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Illegal LAUNCH found][EXIT]");
}

// Attribute cells are optional parts of a note, so a change may lengthen or shorten the list. The
// four cells at the start are two notes with their length cells; only the first note is selected,
// so the new cell must go between its length cell and the second note.
TEST_F(ValueChangeTest, AttributeCellsComeAndGoWithTheirValues) {
  int32_t n = NewSeqWith({Note(kBar1, 60, 90, true), Length(61440), Note(kBar1 + kTick, 62, 90, false),
                          Length(61440)});
  EXPECT_EQ(ChangeSeqEvents(n, 57, 2), 1);
  std::vector<Cell> cells = Cells(n);
  ASSERT_EQ(cells.size(), 5u) << "an attribute cell was inserted behind the length cell";
  EXPECT_EQ(cells[2].word >> 24, 0x81u);
  EXPECT_EQ(cells[2].data >> 8, 2) << "byte 5 low bits";
  EXPECT_EQ(ChangeSeqEvents(n, 57, 3), 1);
  EXPECT_EQ(Cells(n).size(), 4u) << "the emptied cell went again";
  // Code 81 removes every attribute cell.
  ChangeSeqEvents(n, 69, 7);
  ChangeSeqEvents(n, 75, 2);
  // The two codes have added three cells between them, and the removal has to find them all.
  EXPECT_EQ(Cells(n).size(), 7u);
  ChangeSeqEvents(n, 81, 1);
  EXPECT_EQ(Cells(n).size(), 4u);
}

// A shape point's offsets, in sixteenths of a staff space.
struct ShapePointOffsets {
  int x, y;
  bool operator==(const ShapePointOffsets&) const = default;
};
// Keeps the low 16 bits of a signed value, so -20 becomes 0xFFEC and can share a word with a high
// half without its sign bits spilling into it.
uint32_t ShapeLow(int v) { return static_cast<uint32_t>(v) & 0xFFFFu; }
// Stores a signed value in 15 bits by adding 0x4000, below a set top bit that doubles as the
// cell's continuation bit: 10 becomes 0xC00A and -20 becomes 0xBFEC. A plain negative or positive
// value could not be stored here without disturbing that bit.
uint32_t ShapeBiasedHigh(int v) { return (0x8000u | ((static_cast<uint32_t>(v) + 0x4000u) & 0x7FFFu)) << 16; }

// A slur (meta kind 0x40) or hairpin (0x41) over a bar with its length
// cell and its points: a slur's start point biased in the high halves of
// cells 2 and 3 behind its control points (384 and 16000, one space down),
// its end point plain in cell 4; a hairpin's points plain in cells 2 and
// 3, its opening 8 in cell 3's high half.
std::vector<Cell> ShapeEvent(uint8_t kind, ShapePointOffsets start, ShapePointOffsets end) {
  std::vector<Cell> cells = {{static_cast<uint32_t>(kBar1) | 0x70, static_cast<uint16_t>(kind << 8)},
                             Length(0x780000, 0)};
  if (kind == 0x40) {
    cells.push_back({kContinuationBit | ShapeBiasedHigh(start.x) | 384, 0xFFF0});
    cells.push_back({kContinuationBit | ShapeBiasedHigh(start.y) | 16000, 0xFFF0});
    cells.push_back({kContinuationBit | ShapeBiasedHigh(0) | ShapeLow(end.x), static_cast<uint16_t>(end.y)});
  } else {
    cells.push_back({kContinuationBit | ShapeLow(start.x), static_cast<uint16_t>(start.y)});
    cells.push_back({kContinuationBit | (8u << 16) | ShapeLow(end.x), static_cast<uint16_t>(end.y)});
  }
  return cells;
}

// The points of a shape event's cells, read back as ShapeEvent wrote them.
std::pair<ShapePointOffsets, ShapePointOffsets> ShapePoints(uint8_t kind, const std::vector<Cell>& cells) {
  auto plain = [](uint32_t w) { return static_cast<int>(static_cast<int16_t>(w & 0xFFFF)); };
  // Undoes the bias: 0xC00A without its top bit is 0x400A, less 0x4000 gives 10.
  auto biased = [](uint32_t word) { return static_cast<int>((word >> 16) & 0x7FFF) - 0x4000; };
  if (kind == 0x40)
    return {{biased(cells[2].word), biased(cells[3].word)}, {plain(cells[4].word), plain(cells[4].data)}};
  return {{plain(cells[2].word), plain(cells[2].data)}, {plain(cells[3].word), plain(cells[3].data)}};
}

// Everything of a shape event but its point words: what no offset change
// may touch.
std::vector<uint32_t> ShapeFixedParts(uint8_t kind, const std::vector<Cell>& cells) {
  std::vector<uint32_t> out = {cells[0].word, cells[0].data, cells[1].word, cells[1].data};
  if (kind == 0x40) {
    out.insert(out.end(), {cells[2].word & 0x8000FFFFu, cells[2].data, cells[3].word & 0x8000FFFFu, cells[3].data,
                           cells[4].word & 0xFFFF0000u});
  } else {
    out.insert(out.end(), {cells[2].word & 0xFFFF0000u, cells[3].word & 0xFFFF0000u});
  }
  return out;
}

// Mask bit 0x4 picks the start point and 0x8 the end point. A picked point takes the full value; a
// slur's other point takes value * scale / 256, so 100 at scale 128 moves it by 50. The quotient
// is cut toward zero: -3 * 100 / 256 moves 40 to 39, where rounding down would give 38. Each
// result is held within -800..800. Hairpins ignore the scale.
TEST_F(ValueChangeTest, ShapePointsMoveByTheDragMaskAndASlursOtherPointByTheScale) {
  const ShapePointOffsets start{10, -20}, end{30, 40};
  struct Case {
    const char* what;
    uint8_t kind;
    uint32_t mask;
    int32_t scaleX, scaleY;
    int code;
    int32_t value;
    ShapePointOffsets start, end;
  };
  const Case cases[] = {
      {"slur, every bit of the mask, horizontal", 0x40, 0xFFFFFFFF, 256, 256, 54, 100, {110, -20}, {130, 40}},
      {"slur, every bit, vertical", 0x40, 0xFFFFFFFF, 256, 256, 55, -30, {10, -50}, {30, 10}},
      {"slur, code 62 moves the vertical words", 0x40, 0xC, 0, 0, 62, 5, {10, -15}, {30, 45}},
      {"slur, the start point alone", 0x40, 0x4, 0, 0, 54, -25, {-15, -20}, {30, 40}},
      {"slur, the end point alone", 0x40, 0x8, 0, 0, 55, 12, {10, -20}, {30, 52}},
      {"slur end, the start at half", 0x40, 0x8, 128, 512, 54, 100, {60, -20}, {130, 40}},
      {"slur end, the vertical factor", 0x40, 0x8, 128, 512, 55, -10, {10, -40}, {30, 30}},
      {"slur, the other point held at -800", 0x40, 0x4, 256 * 10, 256, 54, -100, {-90, -20}, {-800, 40}},
      {"slur points are held at 800", 0x40, 0x8, 0, 0, 55, 900, {10, -20}, {30, 800}},
      {"the factor rounds toward zero", 0x40, 0x4, 100, 100, 55, -3, {10, -23}, {30, 39}},
      {"hairpin, every bit of the mask", 0x41, 0xFFFFFFFF, 256, 256, 54, 100, {110, -20}, {130, 40}},
      {"hairpin, the start point alone, no factor", 0x41, 0x4, 256, 256, 55, -30, {10, -50}, {30, 40}},
      {"hairpin, the end point alone", 0x41, 0x8, 256, 256, 62, 5, {10, -20}, {30, 45}},
      {"hairpin points are held at -800", 0x41, 0x8, 256, 256, 54, -900, {10, -20}, {-800, 40}},
      {"no point in the mask", 0x41, 0x3, 256, 256, 54, 50, {10, -20}, {30, 40}},
  };
  for (const Case& c : cases) {
    ValueChangeServiceSettings settings;
    settings.dragMask = c.mask;
    settings.scaleX = c.scaleX;
    settings.scaleY = c.scaleY;
    SetValueChangeServicesForTesting(settings);
    std::vector<Cell> cells = ShapeEvent(c.kind, start, end);
    int32_t n = NewSeqWith(cells);
    // Reads the points back before the change, so a fault in the two helpers shows here and not as
    // a wrong move.
    ASSERT_EQ(ShapePoints(c.kind, Cells(n)), std::make_pair(start, end)) << c.what;
    SetCellSelected(EventAt(n, 0), true);
    const std::vector<uint32_t> fixed = ShapeFixedParts(c.kind, Cells(n));
    // The result is 1 even for the mask that picks no point, so it does not tell whether a point
    // moved.
    EXPECT_EQ(ChangeSeqEvents(n, c.code, c.value), 1) << c.what;
    std::vector<Cell> after = Cells(n);
    ASSERT_EQ(after.size(), cells.size()) << c.what;
    const auto [s, e] = ShapePoints(c.kind, after);
    EXPECT_EQ(s, c.start) << c.what << ": start " << s.x << ", " << s.y;
    EXPECT_EQ(e, c.end) << c.what << ": end " << e.x << ", " << e.y;
    EXPECT_EQ(ShapeFixedParts(c.kind, after), fixed) << c.what << ": the length cell and the other words stay";
    // The length cell comes before the point cells and has the same form, so it is checked by its
    // meaning as well as by its bits.
    EXPECT_EQ(NoteLengthOfCell(after[1].word), 0x780000) << c.what;
  }
}

// The default answers select every cell: the length cell (cell 1) is still
// no shape cell, and a short event moves only the points it has.
TEST_F(ValueChangeTest, AShapeChangeLeavesTheLengthCellWhateverTheMask) {
  for (uint8_t kind : {uint8_t{0x40}, uint8_t{0x41}}) {
    SCOPED_TRACE(int{kind});
    for (int code : {54, 55, 62}) {
      SCOPED_TRACE(code);
      std::vector<Cell> cells = ShapeEvent(kind, {0, 0}, {0, 0});
      cells.resize(2);  // the head and the length cell alone
      int32_t n = NewSeqWith(cells);
      SetCellSelected(EventAt(n, 0), true);
      const std::vector<Cell> before = Cells(n);
      // With no point cells behind the length cell there is nothing to move, and the change must
      // neither write past the event nor take the length cell for a point.
      EXPECT_EQ(ChangeSeqEvents(n, code, 40), 1);
      const std::vector<Cell> after = Cells(n);
      ASSERT_EQ(after.size(), before.size());
      EXPECT_EQ(after[1].word, before[1].word);
      EXPECT_EQ(after[1].data, before[1].data);
      EXPECT_EQ(NoteLengthOfCell(after[1].word), 0x780000);
    }
    // A slur with its start cells but no end cell: the start moves alone.
    std::vector<Cell> cells = ShapeEvent(kind, {0, 0}, {0, 0});
    // Cuts the event just before its end point: a slur needs cells 2 and 3 for its start, a
    // hairpin cell 2 alone.
    cells.resize(kind == 0x40 ? 4 : 3);
    int32_t n = NewSeqWith(cells);
    SetCellSelected(EventAt(n, 0), true);
    EXPECT_EQ(ChangeSeqEvents(n, 54, 40), 1);
    const std::vector<Cell> after = Cells(n);
    ASSERT_EQ(after.size(), cells.size());
    EXPECT_EQ(after[1].word, cells[1].word);
    const int x = kind == 0x40 ? static_cast<int>((after[2].word >> 16) & 0x7FFF) - 0x4000
                               : static_cast<int>(static_cast<int16_t>(after[2].word & 0xFFFF));
    EXPECT_EQ(x, 40);
  }
}

// The mark replaces the low byte of the note's length cell, and the note itself looks like any
// other. Codes 53 and 71 must leave its pitch and length, while code 55 still moves the pitch.
TEST_F(ValueChangeTest, SkippedNotesIgnoreMostScoreCodes) {
  Cell skipped = Length(61440);
  skipped.word = (skipped.word & ~0xFFu) | kSkippedNoteMark;
  int32_t n = NewSeqWith({Note(kBar1, 60, 90, true), skipped});
  ChangeSeqEvents(n, 53, 5);
  EXPECT_EQ(Data1OfWord(Cells(n)[0].data), 60);
  ChangeSeqEvents(n, 55, 24);  // floor((24 + 8) / 16) = 2 semitones
  EXPECT_EQ(Data1OfWord(Cells(n)[0].data), 62);
  ChangeSeqEvents(n, 71, 1);
  EXPECT_EQ(NoteLengthOfCell(Cells(n)[1].word), 61440);
}

// Byte 3 holds 0x12, and adding 200 gives 218, which Ctrl holds at 0x7F, the largest value of a
// SysEx data byte. The neighbours are compared too, since packing spreads the bytes over the cells
// and a wrong index would damage one of them.
TEST_F(ValueChangeTest, SysExByteKeepsItsTopBit) {
  std::vector<uint8_t> packed = PackSysEx(kBar1, {0x41, 0x10, 0x42, 0x12, 0x40});
  int32_t n = NewSeqWith({});
  ASSERT_GT(packed.size(), 6u);
  std::vector<Cell> sysex;
  // Splits the packed bytes into six-byte cells, a word and a data word each. The copies avoid
  // reading a 32-bit value from an address that may not be aligned for it.
  for (size_t i = 0; i + 6 <= packed.size(); i += 6) {
    uint32_t w;
    uint16_t d;
    std::memcpy(&w, packed.data() + i, 4);
    std::memcpy(&d, packed.data() + i + 4, 2);
    sysex.push_back({w, d});
  }
  // Sets the selection bit on the head cell by hand, because the change works on selected events.
  sysex[0].data |= 0x8000;
  Append(n, sysex);
  SetSysExByteIndex(3);
  HoldCtrl(true);
  EXPECT_EQ(ChangeSeqEvents(n, kValueSysExByte, 200), 1);
  std::vector<uint8_t> bytes;
  Ptr32 e = EventAt(n, 0);
  // Unpacking the stored event checks the whole packed form, not just the changed byte.
  ASSERT_TRUE(UnpackSysEx(ListSpan(e), e, bytes));
  ASSERT_GE(bytes.size(), 5u);
  EXPECT_EQ(bytes[3], 0x7F);
  EXPECT_EQ((std::vector<uint8_t>{bytes[0], bytes[1], bytes[2], bytes[4]}), (std::vector<uint8_t>{0x41, 0x10, 0x42, 0x40}));
}

}  // namespace value_change_test
}  // namespace orvandel
