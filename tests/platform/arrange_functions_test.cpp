/*
 * Runs the arrange window's commands on small folders and checks the lengths, positions,
 * selection, locators and undo steps they leave. Most tests put objects on tracks, each a launch
 * cell in the folder that plays a sequence of its own, and call the command directly or through
 * its menu entry. The commands take no folder argument: they find it through the current editor
 * window, which the fixture must set before any of them runs. Results are read back from the
 * sequences and the folder's cells, not from return values alone. A second fixture needs no
 * window, because the choice of the next hyper draw kind depends on a sequence alone.
 */
#include "song/arrange_functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/recording.h"
#include "platform/editor_windows.h"
#include "platform/text.h"
#include "platform/window_types.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Length;
using testing::Note;

// One bar in position units. Positions keep their low byte free for the event status, so a bar is
// 0xF00 ticks shifted up by eight bits.
constexpr int32_t kArrBar = 0xF0000;

class ArrangeFunctionsTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    testing::EventSongFixture::SetUp();
    folder = NewFolder(2);
    window = std::make_unique<testing::TestEditorWindow>(static_cast<int16_t>(folder), 28745);
    SetCurrentEditorWindow(window->address());
  }
  void TearDown() override {
    // The current window is cleared before its record is destroyed, so nothing can reach the freed
    // record in between; the undo steps go before the song they belong to.
    SetCurrentEditorWindow(0);
    window.reset();
    ResetUndoForTesting();
    testing::EventSongFixture::TearDown();
  }
  // Bars in these tests count from 0 at the song's start offset, which is added on creation and
  // taken off again in Start.
  int32_t Origin() { return SongHeaderRef(song).StartOffset(); }
  // An object on a track from a bar, a number of bars long.
  int32_t Object(int32_t track, int32_t bar, int32_t bars, bool selected = true, const char* name = nullptr) {
    int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
    if (name) SetSeqName(GetSeqPtr(seq), name);
    Ptr32 launch = CreateSeqOnTrack(folder, Origin() + bar * kArrBar, seq, track, false);
    EXPECT_NE(launch, 0u);
    SetSeqLength(GetSeqPtr(seq), bars * kArrBar);
    SetCellSelected(launch, selected);
    return seq;
  }
  // Looked up anew on each call, because a command may move the cells and a launch pointer kept
  // from before would then be stale.
  Ptr32 LaunchOf(int32_t seq) { return FindLaunchOfSeq(Events(folder), seq); }
  int32_t Start(int32_t seq) { return PositionOfWord(CellWord(LaunchOf(seq))) - Origin(); }

  int32_t folder = -1;
  std::unique_ptr<testing::TestEditorWindow> window;
};

// With argument 0 an object is cut where the next one on its track begins: a runs from bar 0 to 3,
// b starts at 2, so a keeps 2 bars. c ends at 8 exactly where e starts, which is no overlap.
TEST_F(ArrangeFunctionsTest, RemoveOverlapsOnlyShortens) {
  int32_t a = Object(1, 0, 3);   // reaches into b
  int32_t b = Object(1, 2, 1);   // ends before c
  int32_t c = Object(1, 6, 2);   // the last on its track
  int32_t d = Object(2, 1, 4);   // alone on track 2
  int32_t e = Object(1, 8, 5, false);
  RemoveOverlapsCommand(0);
  EXPECT_EQ(GetSeqLength(a), 2 * kArrBar);
  EXPECT_EQ(GetSeqLength(b), kArrBar) << "never lengthened";
  EXPECT_EQ(GetSeqLength(c), 2 * kArrBar);
  EXPECT_EQ(GetSeqLength(d), 4 * kArrBar) << "other tracks do not count";
  EXPECT_EQ(GetSeqLength(e), 5 * kArrBar);
  EXPECT_EQ(GetUndoName(), std::string("Remove Overlaps"));
}

TEST_F(ArrangeFunctionsTest, TieObjectsLengthensOrShortensToTheNextObject) {
  int32_t a = Object(1, 0, 3);
  int32_t b = Object(1, 2, 1);
  int32_t c = Object(1, 6, 1);
  // Argument 2 closes gaps as well as overlaps: a is cut from 3 bars to 2, and b grows from 1 to 6
  // - 2 = 4.
  RemoveOverlapsCommand(2);
  EXPECT_EQ(GetSeqLength(a), 2 * kArrBar);
  EXPECT_EQ(GetSeqLength(b), 4 * kArrBar);
  EXPECT_EQ(GetSeqLength(c), kArrBar) << "no later object: unchanged";
}

TEST_F(ArrangeFunctionsTest, TieWithinLocatorsNeverShortensAndStopsAtTheRightLocator) {
  int32_t a = Object(1, 1, 1);
  int32_t b = Object(1, 3, 4);  // longer than the gap to c
  int32_t c = Object(1, 5, 1);
  int32_t d = Object(1, 9, 1);  // beyond the right locator
  SongHeaderRef h(song);
  // Locators are absolute song positions, while cells are relative to their folder, so the
  // folder's start is added.
  int32_t absolute = GetSeqStart(folder);
  h.SetLeftLocator(absolute + kPositionBar1 + 0 * kArrBar);
  h.SetRightLocator(absolute + kPositionBar1 + 7 * kArrBar);
  // The locators enclose bars 0 to 7. a is pulled from bar 1 to 0 and grows to b at 3; b already
  // reaches 7, past c at 5, and stays; c grows from 5 to 7; d at 9 lies outside and is left alone.
  TieWithinLocators(0);
  EXPECT_EQ(Start(a), 0) << "moved to the left locator";
  EXPECT_EQ(GetSeqLength(a), 3 * kArrBar) << "up to b";
  EXPECT_EQ(GetSeqLength(b), 4 * kArrBar) << "never shortened";
  EXPECT_EQ(GetSeqLength(c), 2 * kArrBar) << "stops at the right locator";
  EXPECT_EQ(GetSeqLength(d), kArrBar);
}

TEST_F(ArrangeFunctionsTest, SetLocatorsByObjectsStartsRecordingOnlyWhenAsked) {
  SongHeaderRef h(song);
  h.SetRecordFolder(folder);
  h.SetRecordTrack(1);
  Object(1, 2, 2);
  SetLocatorsByObjects(kLocatorsLocate);
  EXPECT_EQ(h.Recording(), 0) << "no record flag, no recording";
  SetLocatorsByObjects(kLocatorsLocate | kLocatorsRecord);
  EXPECT_NE(h.Recording(), 0);
  SetLocatorsByObjects(kLocatorsRecord);
  EXPECT_NE(h.Recording(), 0) << "a running recording goes on";
  ToggleRecording();
  EXPECT_EQ(h.Recording(), 0);
}

TEST_F(ArrangeFunctionsTest, CopyWindowTypeSettingsReadsAndClearsOnlyInsideATemplate) {
  ResetWindowTypeTemplates();
  EditorWindowPtr arrange = WindowTypeTemplate(28745);
  ASSERT_NE(arrange, 0u);
  // Distinct values at offsets 100 to 107 show which bytes a later copy or clear has touched.
  for (uint32_t k = 0; k < 8; ++k) host::Store8(arrange, 100 + k, static_cast<uint8_t>(0xA0 + k));
  uint8_t buffer[8] = {};
  ASSERT_EQ(CopyWindowTypeSettings(28745, 100, buffer, 8), 1);
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(buffer[k], 0xA0 + k) << k;
  struct Case {
    uint16_t type;
    uint32_t offset, count;
  };
  // In the last row 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a range check on the plain sum
  // would let it through.
  const Case refused[] = {
      {28739, 0, 4},                      // the hyper view has no template
      {28745, kEditorWindowSize - 2, 4},  // runs past the record
      {28745, 0xFFFFFFF0u, 0x20},         // an offset that wraps
  };
  for (const Case& c : refused) {
    uint8_t untouched[4] = {1, 2, 3, 4};
    EXPECT_EQ(CopyWindowTypeSettings(c.type, c.offset, untouched, c.count), 0) << c.type << " " << c.offset;
    EXPECT_EQ(untouched[0], 1);
  }
  // A null buffer means clear instead of copy: offsets 102 to 105 become 0 and the neighbours on
  // both sides keep their pattern.
  ASSERT_EQ(CopyWindowTypeSettings(28745, 102, nullptr, 4), 1);
  const uint8_t cleared[8] = {0xA0, 0xA1, 0, 0, 0, 0, 0xA6, 0xA7};
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(host::Load8(arrange, 100 + k), cleared[k]) << k;
  ResetWindowTypeTemplates();
}

TEST_F(ArrangeFunctionsTest, TypedCharactersAndTabSelectByName) {
  // The names start with a blank and a capital, yet "pi" finds " Piano": the match ignores both.
  // Tab order is by name and not by track or position: Bass, Drums, Piano.
  int32_t bass = Object(1, 0, 1, false, " Bass");
  int32_t piano = Object(1, 2, 1, false, " Piano");
  int32_t drums = Object(2, 0, 1, false, " Drums");
  // The object without a name is never a target; otherwise Shift+Tab from Bass could land on it.
  Object(2, 3, 1, false, "");
  EXPECT_TRUE(SelectObjectByName("pi", false, false));
  EXPECT_TRUE(IsCellSelected(LaunchOf(piano)));
  EXPECT_FALSE(IsCellSelected(LaunchOf(bass)));
  EXPECT_FALSE(SelectObjectByName("x", false, false));
  EXPECT_FALSE(SelectObjectByName("", false, false));
  // Tab from Piano: nothing follows; Shift+Tab goes to Drums, then Bass.
  EXPECT_FALSE(SelectObjectByName("", true, false));
  EXPECT_TRUE(SelectObjectByName("", true, true));
  EXPECT_TRUE(IsCellSelected(LaunchOf(drums)));
  EXPECT_FALSE(IsCellSelected(LaunchOf(piano)));
  EXPECT_TRUE(SelectObjectByName("", true, true));
  EXPECT_TRUE(IsCellSelected(LaunchOf(bass)));
  EXPECT_FALSE(SelectObjectByName("", true, true)) << "Shift+Tab from the first name selects nothing new";
  EXPECT_TRUE(IsCellSelected(LaunchOf(bass)));
}

TEST_F(ArrangeFunctionsTest, GridCheckMarkFollowsTheViewByte) {
  const ArrangeMenuEntry& grid = ArrangeViewMenu()[0];
  EXPECT_EQ(grid.word & kMenuAsksChecked, kMenuAsksChecked);
  window->SetViewByte(1, 0x05);
  // With kQueryChecked the handler answers and leaves the view byte alone; without it the same
  // argument toggles the bit.
  EXPECT_EQ(grid.handler((grid.word & 0xFF) | kQueryChecked), 0);
  RunArrangeEntry(grid);
  // Grid flips 0x80, so 0x05 becomes 0x85 and then 0x05 again; the second entry flips 0x10 and
  // gives 0x15. The other bits must come through unchanged.
  EXPECT_EQ(EditorWindowRef(window->address()).ViewByte(1), 0x85);
  EXPECT_EQ(grid.handler((grid.word & 0xFF) | kQueryChecked), 1);
  RunArrangeEntry(grid);
  EXPECT_EQ(EditorWindowRef(window->address()).ViewByte(1), 0x05);
  RunArrangeEntry(ArrangeViewMenu()[1]);
  EXPECT_EQ(EditorWindowRef(window->address()).ViewByte(1), 0x15);
}

TEST_F(ArrangeFunctionsTest, MenuEntriesAreCommandsWithTextsAndTheirArguments) {
  std::set<TextID> texts;
  for (const auto* menu : {&ArrangeFunctionsMenu(), &ArrangeTrackMenu(), &ArrangeViewMenu()}) {
    for (const ArrangeMenuEntry& e : *menu) {
      EXPECT_EQ(e.kind, kMenuCommandKind);
      EXPECT_NE(e.handler, nullptr);
      ASSERT_TRUE(IsTextID(e.text));
      EXPECT_STRNE(ResolveTextID(e.text), "");
      EXPECT_TRUE(texts.insert(e.text).second) << "each entry its own text";
    }
  }
  EXPECT_STREQ(ResolveTextID(ArrangeFunctionsMenu()[4].text), "&Tie Objects");
  // The low byte is the argument handed to the handler; 2 is the value that makes
  // RemoveOverlapsCommand tie objects.
  EXPECT_EQ(ArrangeFunctionsMenu()[4].word & 0xFF, 2);
  EXPECT_EQ(ArrangeFunctionsMenu()[3].word & 0xFF, 0);
  // Three kinds and seventeen channel choices, which the menu tree shows as three items and a
  // submenu.
  EXPECT_EQ(ArrangeHyperDrawMenu().size(), 20u);
}

TEST_F(ArrangeFunctionsTest, EachCommandFollowedByUndoGivesBackTheSameEvents) {
  struct Command {
    const char* name;
    int (*run)(int);
    int argument;
  };
  const Command commands[] = {{"Remove Overlaps", RemoveOverlapsCommand, 0},
                              {"Tie Objects", RemoveOverlapsCommand, 2},
                              {"Snap Objects", SnapObjects, 0},
                              {"Set Optimal Object Sizes", SetOptimalObjectSizes, 0}};
  for (const Command& c : commands) {
    // The set-up has work for each of the four commands: a overlaps the next object by a bar, and
    // the third object starts 0x8000 past a bar line.
    int32_t a = Object(1, 0, 3);
    Object(1, 2, 1);
    // An object off the bar grid for the snap.
    int32_t odd = NewSeqWith({Note(kPositionBar1 + 0x2000, 60, 90), Length(0x1000)});
    SetCellSelected(CreateSeqOnTrack(folder, Origin() + 5 * kArrBar + 0x8000, odd, 1, false), true);
    std::vector<Cell> before = Cells(folder);
    int32_t lengthBefore = GetSeqLength(a);
    c.run(c.argument);
    // Without this check a command that did nothing would pass the undo comparison. Lengths are
    // looked at too, since they belong to the played sequence and a change there need not show in
    // the folder's cells.
    EXPECT_NE(Cells(folder) == before && GetSeqLength(a) == lengthBefore, true) << c.name << " changed nothing";
    // DoUndo asks first, and the answer for button 2 has to be waiting before the call.
    Answer(2);  // Undo
    DoUndo();
    std::vector<Cell> after = Cells(folder);
    ASSERT_EQ(after.size(), before.size()) << c.name;
    for (size_t i = 0; i < after.size(); ++i) {
      // The Launches' played sequence numbers may be new after the restore:
      // compare positions, tracks and kinds.
      EXPECT_EQ(after[i].word, before[i].word) << c.name << " cell " << i;
    }
    // The played sequences have their lengths back.
    Ptr32 first = FindLaunch(Events(folder));
    // The object at bar 0 comes first in the list, so this is a's launch. Its sequence number is
    // read again because the restore may have assigned another.
    ASSERT_NE(first, 0u);
    EXPECT_EQ(GetSeqLength(LaunchRef(first).Sequence()), lengthBefore) << c.name;
    // The next command must start from an empty folder, or the first launch would no longer be its
    // own a.
    EmptyFolder(folder, false, true, false);
  }
}

TEST_F(ArrangeFunctionsTest, ShowSequenceInWindowSwitchesOnlyToAnotherSequence) {
  int32_t seq = Object(1, 0, 1);
  // The fixture's window already shows the folder, so no redraw notice may be sent.
  ShowSequenceInWindow(folder);
  EXPECT_TRUE(NoticesOf(CN_FULL_REDRAW).empty()) << "already shown";
  ShowSequenceInWindow(seq);
  EXPECT_EQ(WindowShownSequence(window->address()), seq);
  EXPECT_EQ(NoticesOf(CN_FULL_REDRAW).size(), 1u);
  ShowSequenceInWindow(4000);
  EXPECT_EQ(WindowShownSequence(window->address()), seq) << "a sequence that does not exist";
}

TEST_F(ArrangeFunctionsTest, ObjectNameIsThePlayedSequencesNameWithoutItsMark) {
  int32_t seq = Object(1, 0, 1, false, "*Strings");
  EXPECT_EQ(ObjectName(LaunchOf(seq)), "Strings");
  // The first cell of the sequence is a note and not a launch, so there is no played sequence to
  // take a name from.
  EXPECT_EQ(ObjectName(Events(seq)), "") << "a note has no object name";
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

class HyperDrawAutoKindTest : public testing::EventSongFixture {};

// The order of kinds is controllers by number, channel pressure, pitch bend, program change, then
// notes, and after notes it starts over. Kinds without events are passed over.
TEST_F(HyperDrawAutoKindTest, TheNextKindAfterTheShownOneComesWithItsFirstEventsChannel) {
  // The low byte of each word is the status, and its low nibble the channel from 0, so 0xBA is a
  // controller on channel 10. Of the two volume events the earlier one counts, so volume comes
  // with channel 2 and not 5. The high byte of the second value is the controller number.
  const int32_t p = kPositionBar1;
  int32_t seq = NewSeqWith({
      testing::Note(p, 60, 90),                       // channel 1 (0)
      testing::Length(0x1000),
      {static_cast<uint32_t>(p + 0x100) | 0xBAu, static_cast<uint16_t>(10 << 8 | 64)},  // pan, channel 11
      {static_cast<uint32_t>(p + 0x200) | 0xB2u, static_cast<uint16_t>(7 << 8 | 100)},  // volume, channel 3
      {static_cast<uint32_t>(p + 0x300) | 0xB5u, static_cast<uint16_t>(7 << 8 | 90)},   // volume again, channel 6
      {static_cast<uint32_t>(p + 0x400) | 0xE4u, static_cast<uint16_t>(0x4000)},        // pitch bend, channel 5
  });
  struct Case {
    int current;
    int kind;
    int channel;
  };
  const Case cases[] = {
      {0, 7, 2},                          // the lowest controller above 0
      {7, 10, 10},                        // the next controller number
      {10, kHyperPitchBend, 4},           // no pressure: pitch bend
      {kHyperChannelPressure, kHyperPitchBend, 4},
      {kHyperPitchBend, kHyperNoteVelocity, 0},  // no program change: notes
      {kHyperNoteVelocity, 7, 2},         // nothing after notes: the first of any kind
      {kHyperAutomatic, 7, 2},            // not a shown kind: from the start
  };
  for (const Case& c : cases) {
    uint8_t channel = 0xFF;
    EXPECT_EQ(HyperDrawAutoKind(seq, c.current, &channel), c.kind) << c.current;
    EXPECT_EQ(channel, c.channel) << c.current;
  }
  // A sequence with nothing a lane shows has no kind to choose.
  int32_t empty = NewSeqWith({});
  // 0xFF is no channel, so it shows that the output is left untouched when the result is -1.
  uint8_t channel = 0xFF;
  EXPECT_EQ(HyperDrawAutoKind(empty, 0, &channel), -1);
  EXPECT_EQ(channel, 0xFF);
  EXPECT_EQ(HyperDrawAutoKind(-5, 0, &channel), -1) << "no such sequence";
}

}  // namespace
}  // namespace orvandel
