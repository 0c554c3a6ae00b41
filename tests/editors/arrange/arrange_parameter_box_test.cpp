// The arrange parameter box: the block merged from the selected Launches
// with its differs flags, the title, the changes on every selected Launch
// as one undo step, the MIDI thru block, the popups and the drawing.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "editors/arrange/arrange_parameter_box.h"
#include "editors/arrange/arrange_parameter_rows.h"
#include "editors/arrange/launch_open.h"
#include "engine/recording.h"
#include "forms/field_values.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/popup_list_window.h"
#include "forms/quantize_field.h"
#include "forms/value_lists.h"
#include "forms/walk_clip.h"
#include "host/automation.h"
#include "host/gdi/surface.h"
#include "host/gdi/syscolor.h"
#include "host/kernel/clock.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "platform/deferred_calls.h"
#include "platform/drawing_port.h"
#include "platform/font_cache.h"
#include "platform/popup_choice.h"
#include "platform/tick_clock.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_value_changes.h"
#include "song/parameter_block.h"
#include "song/song_files.h"
#include "song/undo.h"
#include "song/value_change_services.h"
#include "tests/editors/arrange/launch_box_support.h"
#include "tests/forms/form_test_support.h"

namespace orvandel::testing {
namespace {

// Base of the box tests. It puts the state shared by the whole process (undo image, recording,
// record settings, input modifiers, walk tag) into a known state before a test and again after it.
// Tests that loop over cases call TearDown and SetUp themselves, so the pair has to work when run
// several times within one test.
class ArrangeParameterBoxTest : public ArrangeDrawingTest {
 protected:
  void SetUp() override {
    ArrangeDrawingTest::SetUp();
    ResetUndoForTesting();
    ResetRecordingForTesting();
    // -1 matches no row, so a row changed in an earlier test is not taken for a repeat of the same
    // one, which would share its undo step.
    LastChangedParameterRow() = -1;
    // A copy by value. The tests with nothing selected write into these settings through
    // MidiThruBlock, and TearDown writes the copy back.
    savedThru_ = RecordSettings();
    Input().modifiers = 0;
    Walk().tag = -1;
  }
  void TearDown() override {
    RecordSettings() = savedThru_;
    Input().modifiers = 0;
    Walk().tag = -1;
    ResetUndoForTesting();
    ArrangeDrawingTest::TearDown();
  }

  // A Launch on track 1 at a bar with its parameters; selected or not.
  struct LaunchSpec {
    // The cases fill this struct by position, so the order of the fields matters: {3, 0, 0, 0,
    // false, false} is an unselected Launch with a transpose of 3.
    int8_t transpose = 0;
    int8_t velocity = 0;
    // Quantize and delay are kept on the sequence, the other values on the Launch. That is why
    // LaunchBytes alone does not show a change of them.
    int16_t quantize = 0;
    int16_t delay = 0;
    bool loop = false;
    bool selected = true;
  };
  // Answers the number of the new sequence, not its Launch; callers reach the Launch with
  // LaunchOf. The bar also makes the name, S1 for bar 1, so a test uses a bar once.
  int32_t Add(int bar, const LaunchSpec& spec) {
    const int32_t seq = Place(1, bar, 1, ("S" + std::to_string(bar)).c_str(), 3);
    LaunchRef l(LaunchOf(seq));
    l.SetTranspose(spec.transpose);
    l.SetVelocityOffset(spec.velocity);
    // Joined to the flags Place left, so its other bits stay as they are.
    if (spec.loop) l.SetFlags(static_cast<uint8_t>(l.Flags() | kBlockLoopBit));
    SequenceRef s(GetSeqPtr(seq));
    s.SetQuantize(spec.quantize);
    s.SetDelay(spec.delay);
    // Written for false too, so that an unselected Launch does not depend on the state Place
    // leaves it in.
    SetCellSelected(l.Address(), spec.selected);
    return seq;
  }
  // A view onto the folder header's own bytes, not a copy: what a test writes through it is what
  // the box's routines find.
  ParameterBlockRef Block() { return FolderParameterBlock(folder); }
  // Changes a row as the widget does: the new value stored in the block,
  // then the change routine with the row as the walk's tag.
  int Change(int row, int32_t value, uint16_t modifiers = 0) {
    const ParameterBoxRow& r = ArrangeBoxRows()[static_cast<size_t>(row)];
    ParameterBlockRef b = Block();
    // dataOffset counts from one of two starts: the Launch parameters inside the block for rows
    // with kRowSecondData, the block's first byte for the others. Shown and Press make the same
    // choice.
    DataPtr data = ((r.flags & kRowSecondData) ? b.LaunchParameters() : b.Bytes()) + r.dataOffset;
    // Has to be read before the store below. The change routine gets both values, and a relative
    // change is their difference: from 0 to 1 is a step of +1.
    const int32_t old = GetFieldValue(r.field, data);
    PutFieldValue(r.field, data, value);
    // The routine reads the modifiers during the call. With Shift the selected Launches take the
    // value itself; without it a row such as transpose moves them by the difference.
    Input().modifiers = modifiers;
    Walk().tag = row;
    const int answer = ParameterBoxChange(value, old, 0);
    Walk().tag = -1;
    Input().modifiers = 0;
    return answer;
  }
  int32_t Shown(int row) {
    const ParameterBoxRow& r = ArrangeBoxRows()[static_cast<size_t>(row)];
    ParameterBlockRef b = Block();
    return GetFieldValue(r.field, ((r.flags & kRowSecondData) ? b.LaunchParameters() : b.Bytes()) + r.dataOffset);
  }
  // A Launch's bytes but the word an undo's deep copy writes (cell 1's
  // data word: the number of the sequence copied from).
  std::vector<uint8_t> LaunchBytes(int32_t seq) {
    // The bytes are copied out at once, so the result stays a snapshot while later changes and
    // undos write to the Launch itself.
    const uint8_t* p = host::HostPtr(LaunchOf(seq));
    std::vector<uint8_t> bytes(p, p + kLaunchBytes);
    bytes[10] = bytes[11] = 0;
    return bytes;
  }

  std::array<uint8_t, kRecordSettingsBytes> savedThru_{};
};

TEST_F(ArrangeParameterBoxTest, InitialThruBlockAndWhereTheFolderKeepsItsBlock) {
  const auto thru = InitialRecordSettings();
  // The ref takes a writable pointer, hence the cast. The array is const, so the test may read
  // through this ref but must not set anything.
  ParameterBlockRef block(const_cast<uint8_t*>(thru.data()));
  EXPECT_EQ(block.Quantize(), -14);
  for (int k = 15; k <= 17; ++k) EXPECT_EQ(thru[static_cast<size_t>(k)], 0xFF) << k;
  const uint8_t neutral[6] = {0x00, 0x00, 0x06, 0x86, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(block.LaunchParameters(), neutral, 6), 0);
  // The indices left out are those the checks above cover: the quantize word, the 0xFF bytes 15 to
  // 17 and the six bytes of the Launch parameters.
  for (int k : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 24, 25, 26, 27, 28, 29})
    EXPECT_EQ(thru[static_cast<size_t>(k)], 0) << k;
  // The folder's block is its header's bytes 90 .. 119, saved with it.
  EXPECT_EQ(Block().Bytes(), host::HostPtr(GetSeqPtr(folder)) + 90);
  const int32_t seq = Add(1, {});
  EXPECT_FALSE(FolderParameterBlock(seq)) << "a sequence has no block";
  EXPECT_FALSE(FolderParameterBlock(-4));
}

TEST_F(ArrangeParameterBoxTest, FillFromOneLaunchAndFromAPlaceholder) {
  const int32_t seq = Add(1, {5, -7, -9, 240, true});
  LaunchRef l(LaunchOf(seq));
  l.SetMute(1);
  SequenceRef s(GetSeqPtr(seq));
  s.SetPlayFlags67(0x08);
  uint8_t bytes[30];
  // A pattern that differs from the expected values, so a field the fill skips shows up. It also
  // proves that the count is not written, since it still reads 0xEEEE afterwards.
  std::memset(bytes, 0xEE, sizeof bytes);
  ParameterBlockRef b(bytes);
  // Set beforehand so that the 0 checked below must come from the fill.
  b.SetDiffers(0xFFFF);
  FillBlockFromLaunch(b, l.Address());
  EXPECT_EQ(b.Transpose(), 5);
  EXPECT_EQ(b.VelocityOffset(), -7);
  EXPECT_EQ(b.Quantize(), -9);
  EXPECT_EQ(b.Delay(), 240);
  EXPECT_EQ(b.MuteByte(), 1);
  EXPECT_EQ(b.FlagsByte() & (kBlockLoopBit | kBlockSeqFlagBit), kBlockLoopBit | kBlockSeqFlagBit)
      << "loop from the Launch, bit 3 from the sequence";
  EXPECT_EQ(b.Sequence(), seq);
  EXPECT_EQ(b.Differs(), 0);
  EXPECT_EQ(b.Count(), static_cast<int16_t>(0xEEEE)) << "the count is left alone";
  EXPECT_EQ(std::memcmp(b.LaunchParameters(), host::HostPtr(l.ParameterCell().Address()), 6), 0);

  // A placeholder: the template's sequence fields, sequence 0.
  host::Store8(l.Address(), 0, 0x24);
  FillBlockFromLaunch(b, l.Address());
  // Only byte 0 of the Launch was changed, so its sequence number is still there; the fill has to
  // answer 0 because of the kind of cell, not because the number is missing.
  EXPECT_EQ(b.Sequence(), 0);
  EXPECT_EQ(b.Quantize(), SequenceRef(SequenceTemplate()).Quantize());
  EXPECT_EQ(b.Delay(), SequenceRef(SequenceTemplate()).Delay());
  // The mute still comes from the Launch: only the sequence's fields are replaced by the
  // template's.
  EXPECT_EQ(b.MuteByte(), 1);
  host::Store8(l.Address(), 0, 0x20);
}

TEST_F(ArrangeParameterBoxTest, MergesOverSelectionsWithDiffersFlags) {
  // One selection and the block expected from it. Delay has no column of its own; a differing
  // delay shows only through its flag in `differs`.
  struct Case {
    const char* name;
    std::vector<LaunchSpec> launches;
    uint16_t differs;
    int16_t count;
    // A field on which the Launches differ is expected as 0: transposes 3 and 5 give 0 and
    // kDiffersTranspose, while 3 and 3 keep the 3.
    int8_t transpose;
    int16_t quantize;
  };
  const Case cases[] = {
      {"one", {{3, 4, -5, 10, true}}, 0, 1, 3, -5},
      {"agree", {{3, 4, -5, 10}, {3, 4, -5, 10}}, 0, 2, 3, -5},
      {"transposes", {{3, 4}, {5, 4}}, kDiffersTranspose, 2, 0, 0},
      {"velocities", {{3, 4}, {3, 9}}, kDiffersVelocity, 2, 3, 0},
      {"quantize and delay", {{0, 0, -5, 10}, {0, 0, -6, 20}}, kDiffersQuantize | kDiffersDelay, 2, 0, 0},
      {"loop", {{0, 0, 0, 0, true}, {0, 0, 0, 0, false}}, kDiffersLoop, 2, 0, 0},
      {"unselected skipped", {{3, 0}, {5, 0, 0, 0, false, false}, {3, 0}}, 0, 2, 3, 0},
      {"three, third differs", {{3, 0}, {3, 0}, {7, 0}}, kDiffersTranspose, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case a new fixture, so that the Launches of the case before are not part of the
    // selection. On the first round this ends the SetUp that the test framework ran.
    TearDown();
    SetUp();
    int bar = 1;
    for (const LaunchSpec& spec : c.launches) Add(bar++, spec);
    // With 0 as second argument the block is merged anew from the whole selection; with a Launch's
    // address that one Launch is merged into the block as it stands.
    LoadSequenceParameterBox(folder, 0);
    ParameterBlockRef b = Block();
    EXPECT_EQ(b.Differs(), c.differs);
    EXPECT_EQ(b.Count(), c.count);
    EXPECT_EQ(b.Transpose(), c.transpose);
    EXPECT_EQ(b.Quantize(), c.quantize);
    EXPECT_TRUE(ParameterBoxHasLaunchParameters(folder));
  }
}

TEST_F(ArrangeParameterBoxTest, NothingSelectedCopiesTheThruBlockAndIncrementalMerge) {
  Add(1, {3, 0, 0, 0, false, false});
  RecordSettings()[19] = 9;  // the thru transpose
  ParameterBlockRef thru = MidiThruBlock();
  // Leftovers the copy must not carry over: the folder's block has to end with differs and count
  // both at 0, although the transpose of 9 comes across.
  thru.SetDiffers(5);
  thru.SetCount(7);
  LoadSequenceParameterBox(folder, 0);
  EXPECT_EQ(Block().Transpose(), 9);
  EXPECT_EQ(Block().Differs(), 0);
  EXPECT_EQ(Block().Count(), 0);
  EXPECT_FALSE(ParameterBoxHasLaunchParameters(folder));
  EXPECT_EQ(ParameterBoxTitleText(Block()), " MIDI THRU");

  // Incremental: a block that already differs takes one more Launch.
  TearDown();
  SetUp();
  Add(1, {3, 1});
  Add(2, {5, 1});
  const int32_t third = Add(3, {3, 2, 0, 0, false, false});
  LoadSequenceParameterBox(folder, 0);
  ASSERT_EQ(Block().Differs(), kDiffersTranspose);
  SetCellSelected(LaunchOf(third), true);
  // The third Launch's velocity of 2 against the common 1 adds the velocity flag, and the count
  // goes from 2 to 3. The transpose flag stays from the first merge.
  LoadSequenceParameterBox(folder, static_cast<int32_t>(LaunchOf(third)));
  EXPECT_EQ(Block().Count(), 3);
  EXPECT_EQ(Block().Differs(), kDiffersTranspose | kDiffersVelocity) << "only the new Launch compared";
}

TEST_F(ArrangeParameterBoxTest, TitleTexts) {
  const int32_t a = Add(1, {});
  LoadSequenceParameterBox(folder, 0);
  EXPECT_EQ(ParameterBoxTitleText(Block()), SequenceRef(GetSeqPtr(a)).Name());
  // Eleven more Launches on bars 2 to 12 join the one on bar 1, which makes the 12 of the title.
  for (int bar = 2; bar <= 12; ++bar) Add(bar, {});
  LoadSequenceParameterBox(folder, 0);
  EXPECT_EQ(Block().Count(), 12);
  EXPECT_EQ(ParameterBoxTitleText(Block()), "12  selected");
  // A ref over null has no count to read; the title must treat it like an empty selection.
  ParameterBlockRef none(nullptr);
  EXPECT_EQ(ParameterBoxTitleText(none), " MIDI THRU");
}

TEST_F(ArrangeParameterBoxTest, RelativeAndAbsoluteChangesOnEverySelectedLaunchAsOneUndoStep) {
  const int32_t a = Add(1, {2, 0});
  const int32_t b = Add(2, {4, 0});
  const int32_t c = Add(3, {6, 0, 0, 0, false, false});
  LoadSequenceParameterBox(folder, 0);
  // Taken before the first change. The single undo at the end has to bring back these bytes,
  // across three changes.
  const auto beforeA = LaunchBytes(a), beforeB = LaunchBytes(b), beforeC = LaunchBytes(c);
  ASSERT_EQ(Block().Differs() & kDiffersTranspose, kDiffersTranspose);
  ASSERT_EQ(Shown(kRowTranspose), 0) << "a differing field holds 0";

  // A step of +1 transposes both selected Launches by 1.
  EXPECT_EQ(Change(kRowTranspose, 1), 1);
  EXPECT_EQ(LaunchRef(LaunchOf(a)).Transpose(), 3);
  EXPECT_EQ(LaunchRef(LaunchOf(b)).Transpose(), 5);
  EXPECT_EQ(LaunchRef(LaunchOf(c)).Transpose(), 6) << "unselected stays";
  // With differing Launches the field shows the running step, not a transpose: it holds 1 while
  // the two Launches hold 3 and 5.
  EXPECT_EQ(Shown(kRowTranspose), 1);
  EXPECT_STREQ(GetUndoName(), "Parameter Change");
  // Further steps of the same row (a drag) share the step; Shift sets 5.
  Change(kRowTranspose, 2);
  // The change from 1 to 2 was one more step of +1 that kept the distance between the Launches.
  // Shift ends that: both get 5, and only the undo can tell them apart again.
  Change(kRowTranspose, 5, kModShift);
  EXPECT_EQ(LaunchRef(LaunchOf(a)).Transpose(), 5);
  EXPECT_EQ(LaunchRef(LaunchOf(b)).Transpose(), 5);
  EXPECT_EQ(Shown(kRowTranspose), 5);
  DoUndo();
  EXPECT_EQ(LaunchBytes(a), beforeA) << "one undo step restores the first state";
  EXPECT_EQ(LaunchBytes(b), beforeB);
  EXPECT_EQ(LaunchBytes(c), beforeC);
}

TEST_F(ArrangeParameterBoxTest, EachRowAppliesToEverySelectedLaunchAndUndoes) {
  struct Case {
    int row;
    int32_t value;
    // Transpose goes without a modifier and is therefore relative. Both Launches start at 0, so
    // the step from 0 to 12 lands them on 12 just as an absolute change would.
    uint16_t modifiers;
  };
  const Case cases[] = {
      {kRowQuantize, -3, kModShift}, {kRowLoop, 1, kModCtrl}, {kRowTranspose, 12, 0},
      {kRowVelocity, -10, kModShift}, {kRowDelay, 120, kModShift},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    TearDown();
    SetUp();
    const int32_t a = Add(1, {0, 0, -1, 0});
    const int32_t b = Add(2, {0, 0, -1, 0});
    LoadSequenceParameterBox(folder, 0);
    const auto beforeA = LaunchBytes(a), beforeB = LaunchBytes(b);
    // Kept apart from the Launch bytes because the quantize belongs to the sequence.
    const int16_t quantizeBefore = SequenceRef(GetSeqPtr(a)).Quantize();
    Change(k.row, k.value, k.modifiers);
    // Merged anew, so that the flags and the value checked next come from the Launches and
    // sequences and not from what Change itself stored in the block.
    LoadSequenceParameterBox(folder, 0);
    EXPECT_EQ(Block().Differs(), 0) << "both Launches took the value";
    EXPECT_EQ(Shown(k.row), k.value);
    for (int32_t seq : {a, b}) {
      LaunchRef l(LaunchOf(seq));
      SequenceRef s(GetSeqPtr(seq));
      switch (k.row) {
        case kRowQuantize: EXPECT_EQ(s.Quantize(), k.value); break;
        case kRowLoop: EXPECT_EQ(l.Flags() & kBlockLoopBit, kBlockLoopBit); break;
        case kRowTranspose: EXPECT_EQ(l.Transpose(), k.value); break;
        case kRowVelocity: EXPECT_EQ(l.VelocityOffset(), k.value); break;
        case kRowDelay: EXPECT_EQ(s.Delay(), k.value); break;
      }
    }
    if (k.row == kRowQuantize) {
      EXPECT_EQ(LastChosenQuantize(), -3);
    }
    DoUndo();
    EXPECT_EQ(LaunchBytes(a), beforeA);
    EXPECT_EQ(LaunchBytes(b), beforeB);
    EXPECT_EQ(SequenceRef(GetSeqPtr(LaunchRef(LaunchOf(a)).Sequence())).Quantize(), quantizeBefore);
  }
}

TEST_F(ArrangeParameterBoxTest, AnotherRowOrAnotherCommandStartsANewUndoStep) {
  const int32_t a = Add(1, {0, 0});
  LoadSequenceParameterBox(folder, 0);
  Change(kRowTranspose, 3);
  // The state between the two changes: the undo of the velocity must stop here and leave the
  // transpose of 3 in place.
  const auto afterTranspose = LaunchBytes(a);
  Change(kRowVelocity, 4);
  DoUndo();
  EXPECT_EQ(LaunchBytes(a), afterTranspose) << "the velocity change was its own step";
  // After the undo the same row starts a step of its own again.
  LoadSequenceParameterBox(folder, 0);
  // A step of +2 from 3 to 5. The undo below must come back to 3; a 0 would mean that this change
  // had joined the first transpose step.
  Change(kRowTranspose, 5);
  DoUndo();
  EXPECT_EQ(LaunchRef(LaunchOf(a)).Transpose(), 3);
}

TEST_F(ArrangeParameterBoxTest, NothingSelectedEditsTheThruBlockWithoutAnUndoStep) {
  Add(1, {3, 0, 0, 0, false, false});
  LoadSequenceParameterBox(folder, 0);
  // A running counter that earlier tests may have moved, so the test compares it with its own
  // starting value.
  const int selects = SelectThruCallCount();
  // With no Launch selected the block is a copy of the thru settings, and the change has to reach
  // those settings and the engine rather than a Launch.
  Change(kRowTranspose, 7);
  EXPECT_EQ(MidiThruBlock().Transpose(), 7);
  EXPECT_EQ(MidiThruBlock().Count(), 0);
  EXPECT_EQ(UndoImageHandle(), 0u) << "no undo step";
  EXPECT_EQ(SelectThruCallCount(), selects + 1) << "the record track's instrument becomes the thru target";
  EXPECT_EQ(ThruParameters()[1], 7) << "the engine's thru takes the transpose";
  EXPECT_EQ(IsSongEditLocked(song), false) << "the lock was left";
}

TEST_F(ArrangeParameterBoxTest, PopupEntriesAndTheirValues) {
  ASSERT_EQ(OctavePopupEntries().size(), 7u);
  ASSERT_EQ(DelayPopupEntries().size(), 24u);
  // The text is padded to five characters so that an entry is as wide as the others: " 1/1 " has a
  // space at both ends.
  for (const std::string& e : DelayPopupEntries()) EXPECT_EQ(e.size(), 5u) << e;
  struct Case {
    int index;
    int32_t octave;
    int32_t delay;
  };
  // Octave entries run down by 12 from 36, so entry 6 is -36. Delay entry 0 is a whole note of
  // 3840 ticks, entry 6 a twelfth of it, 320, and entry 12 is 40. Entry 13 is no delay and the
  // negative values follow. Indices outside the list, 24 and -1, answer 0.
  const Case cases[] = {{0, 36, 3840}, {1, 24, 1920}, {3, 0, 960}, {6, -36, 320}, {12, 0, 40},
                        {13, 0, 0},    {14, 0, -40},  {23, 0, -960}, {24, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    // Keeps indices past the seven octave entries away from the octave check; -1 passes and has to
    // answer 0.
    if (c.index < 7) {
      EXPECT_EQ(OctaveEntryValue(c.index), c.octave) << c.index;
    }
    EXPECT_EQ(DelayEntryValue(c.index), c.delay) << c.index;
  }
  // At this tempo a quarter note of 960 ticks lasts 500 ms, so 96 ticks last 50 and one tick about
  // 0.52, shown as 0.5. The text is set to the right in six characters.
  EXPECT_EQ(DelayMillisecondsText(960, 1200000), " 500.0");
  EXPECT_EQ(DelayMillisecondsText(-96, 1200000), " -50.0");
  EXPECT_EQ(DelayMillisecondsText(1, 1200000), "   0.5");
}

// ---- the popups of the box's fields ----

// One tick of virtual time per mouse poll, so a held press lasts.
void PopupTickPerPoll() { host::AdvanceVirtualClock(kMsPerUiTick * 1000); }

// Adds real popup lists to the box tests. A test loads the box, makes a press with Press, which
// either steps the field or opens a list, and then ends the list with Choose or Escape. These run
// the message loop and the deferred calls, so the Launches may be checked as soon as they return.
class ArrangeParameterPopupTest : public ArrangeParameterBoxTest {
 protected:
  static constexpr int kFieldX = 300;
  static constexpr int kFieldY = 100;
  static constexpr int kFieldHeight = 16;

  void SetUp() override {
    ArrangeParameterBoxTest::SetUp();
    ResetValueListsForTesting();
    ResetPopupChoiceForTesting();
    ResetPopupListWindowForTesting();
    ResetChangeQueue();
    SetFontSize(1);
    // Press aims one pixel past the start of a cell. With characters one pixel wide that would
    // already be the next cell, and the tests could not tell the list's cells from the stepping
    // ones.
    ASSERT_GT(Port().charWidth, 1);
  }
  void TearDown() override {
    ResetPopupListWindowForTesting();
    ResetPopupChoiceForTesting();
    ResetValueListsForTesting();
    // The observer moves the virtual clock on every poll; left in place it would go on doing so in
    // later tests.
    SetMousePollObserver(nullptr);
    Input().eventKind = 0;
    ArrangeParameterBoxTest::TearDown();
  }
  // A press on a row's field as the click handling makes it: the field
  // current at (kFieldX, kFieldY) with the box's change routine, the mouse
  // `cell` character widths into it; a held press stays down until the
  // field has asked (and is released afterwards).
  void Press(int row, int cell, bool held) {
    const ParameterBoxRow& r = ArrangeBoxRows()[static_cast<size_t>(row)];
    ParameterBlockRef b = Block();
    DataPtr data = ((r.flags & kRowSecondData) ? b.LaunchParameters() : b.Bytes()) + r.dataOffset;
    const int cw = Port().charWidth;
    // Makes the field current with the box's own change routine, so a value chosen later takes the
    // same path to the Launches as in the window.
    EnterFieldContext(r.field, data, kFieldX, kFieldY, 12 * cw, kFieldHeight, &ParameterBoxChange);
    Walk().tag = row;
    // One pixel inside the cell instead of on its edge: with characters 8 pixels wide, cell 1 is
    // pressed at 300 + 8 + 1 = 309.
    Input().mouseX = static_cast<int16_t>(kFieldX + cell * cw + 1);
    Input().mouseY = static_cast<int16_t>(kFieldY + 4);
    const host::POINT at =
        host::automation::ClientToScreenPoint(Port().window, host::POINT{Input().mouseX, Input().mouseY});
    if (held) {
      // The field tells a held press from a short one by time, and the clock is virtual. Letting
      // it advance with each poll makes the hold last.
      SetMousePollObserver(&PopupTickPerPoll);
      host::InjectMouseButton(0, true, at);
      Input().eventKind = kEventMousePress;
      Input().buttons = kButtonLeft;
    }
    // Marks the start of the press; it has to come before the field is asked, since the length of
    // the hold counts from here.
    StampMouseDown();
    // Asks the field to work out its value from the press. This is the call in which the field
    // steps or a list opens.
    SetFieldValue(kSetFromPress, 1);
    if (held) {
      // Comes after the list has opened, so the release is still waiting when Press returns. The
      // quantize test runs the loop afterwards to show that it chooses no entry.
      host::InjectMouseButton(0, false, at);
      SetMousePollObserver(nullptr);
      Input().eventKind = 0;
    }
    Walk().tag = -1;
    Walk().currentItem = nullptr;
  }
  // Runs the loop and the deferred calls (the program's idle hook).
  static void Settle() {
    // The first run delivers the key to the list, the deferred calls then do the work left for
    // later, and the second run takes the messages these may cause.
    host::automation::RunUntilIdle();
    RunDeferredCalls();
    host::automation::RunUntilIdle();
  }
  static int Count() { return static_cast<int>(host::SendMessageA(PopupListBox(), host::LB_GETCOUNT, 0, 0)); }
  static int Selected() { return static_cast<int>(host::SendMessageA(PopupListBox(), host::LB_GETCURSEL, 0, 0)); }
  // Entry `index` selected and chosen by Return; false when no list was open.
  static bool Choose(int index) {
    // Without a list the Return key would go to whichever window has the focus.
    if (!IsPopupListOpen()) return false;
    // Setting the selection by message sends the list's owner no notice, so it is the Return key
    // that makes the choice.
    host::SendMessageA(PopupListBox(), host::LB_SETCURSEL, static_cast<host::WPARAM>(index), 0);
    host::automation::KeyPress(host::VK_RETURN);
    Settle();
    return !IsPopupListOpen();
  }
  // True only when a list was open and the key closed it, so one assertion on the result checks
  // both.
  static bool Escape() {
    if (!IsPopupListOpen()) return false;
    host::automation::KeyPress(host::VK_ESCAPE);
    Settle();
    return !IsPopupListOpen();
  }
  // Entry `index` of the open list on the screen.
  static host::RECT EntryOnScreen(int index) {
    host::HWND list = PopupListBox();
    host::MessageBlock<host::RECT> block;
    // The list writes the rectangle into the block in its own client coordinates. Both corners are
    // converted below, since a screenshot is indexed by screen position.
    host::SendMessageA(list, host::LB_GETITEMRECT, static_cast<host::WPARAM>(index), block.lparam());
    const host::RECT r = *block;
    host::POINT a{r.left, r.top}, b{r.right, r.bottom};
    host::ClientToScreen(list, &a);
    host::ClientToScreen(list, &b);
    return host::RECT{a.x, a.y, b.x, b.y};
  }
  // Pixels of entry `index` of the open list that disagree with the
  // field's own drawing of `value` in a canvas of the entry's size (ink
  // against paper, inside the entry's outermost pixels), and the entry's
  // ink; false when the entry is not on the screen.
  static bool CompareEntry(const host::Surface& shot, SpecItem* field, int index, int32_t value, int* mismatches,
                           int* ink) {
    const host::RECT e = EntryOnScreen(index);
    const int w = e.right - e.left, h = e.bottom - e.top;
    // Also guards the reads from the screenshot below. On false the two results are left
    // untouched, so a caller has to look at the answer first.
    if (w <= 2 || h <= 2 || e.left < 0 || e.top < 0 || e.right > shot.width || e.bottom > shot.height) return false;
    const bool selected = index == Selected();
    const host::HDC savedDC = Port().dc;
    const SavedWalkState saved = SaveWalkState();
    {
      // The inner block ends the canvas before the walk state and the port's dc are put back; the
      // drawing in between changes both.
      PortCanvas canvas(w, h);
      // The value is drawn from a private copy, so the folder's block is not touched. Four aligned
      // bytes leave room for a field wider than a byte.
      alignas(4) uint8_t copy[4] = {};
      PutFieldValue(field, copy, value);
      WalkContext& walk = Walk();
      walk.currentItem = field;
      walk.fieldData = copy;
      walk.w = static_cast<int16_t>(w);
      walk.h = static_cast<int16_t>(h);
      walk.textMode = 0;
      walk.clipLeft = 0;
      walk.clipTop = 0;
      walk.clipRight = w;
      walk.clipBottom = h;
      ApplyClip();
      // No font size has the index -1, so the call below selects the font for the canvas instead
      // of taking it as already set.
      Port().fontSizeIndex = -1;
      SetFontSize(walk.fontIndex);
      // Black on white whatever the entry's colours are, so that in the canvas ink is simply what
      // is not white.
      SetTextColorRgb(0);
      SetBackColorRgb(0x00FFFFFF);
      DrawSpecEnd(field, 0, 0, copy);
      const uint32_t colour = host::GetSysColor(selected ? host::COLOR_HIGHLIGHT : host::COLOR_WINDOW);
      // A system colour has red in its low byte, a screenshot pixel has blue there, so the two are
      // swapped: 0x112233 becomes 0x332211.
      const uint32_t paper = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
      *mismatches = *ink = 0;
      for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
          // Only ink or paper is compared, not the colour, because the chosen entry is shown on
          // the highlight colour while the canvas is black on white.
          const bool drawn = canvas.At(x, y) != 0x00FFFFFF;
          const bool shown = (shot.At(e.left + x, e.top + y) & 0x00FFFFFF) != paper;
          *ink += shown;
          *mismatches += drawn != shown;
        }
    }
    RestoreWalkState(saved);
    Port().dc = savedDC;
    return true;
  }
  // The parameter notices posted, by their value code.
  static std::vector<int> ParameterNotices() {
    std::vector<int> codes;
    ForEachNotice(FillBuffer(), [&](NoticeRef n) {
      // Other kinds of notice are skipped, so a test can compare the whole list with the one value
      // code it expects.
      if (n.code() == CN_SEQUENCE_PARAMS) codes.push_back(n.smallValue());
    });
    return codes;
  }
};

TEST_F(ArrangeParameterPopupTest, TheTransposePopupListsTheOctavesAndSetsTheChosenOne) {
  EXPECT_EQ(OctavePopupEntries(), (std::vector<std::string>{" 36", " 24", " 12", "  0", "-12", "-24", "-36"}));
  struct Case {
    const char* name;
    int entry;      // chosen, or -1 for Escape
    int32_t value;  // both Launches afterwards
  };
  // A chosen entry's value replaces the transpose of both Launches. Escape expects 2: the 1 they
  // start with and the step made by the first press.
  const Case cases[] = {{"\" 24\"", 1, 24}, {"\" 36\"", 0, 36}, {"\"  0\"", 3, 0}, {"\"-36\"", 6, -36},
                        {"Escape", -1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const int32_t a = Add(1, {1, 0});
    const int32_t b = Add(2, {1, 0});
    const int32_t other = Add(3, {1, 0, 0, 0, false, false});
    LoadSequenceParameterBox(folder, 0);
    // A press past the first cell is the field's own step, not the list.
    Press(kRowTranspose, 1, false);
    EXPECT_FALSE(IsPopupListOpen());
    EXPECT_EQ(LaunchRef(LaunchOf(a)).Transpose(), 2) << "stepped by 1";
    // The first press has changed the Launches, posted notices and made an undo step. Merging anew
    // and clearing both leaves only the list's own effects for the checks below.
    LoadSequenceParameterBox(folder, 0);
    ResetChangeQueue();
    ResetUndoForTesting();
    const auto before = LaunchBytes(a);

    Press(kRowTranspose, 0, false);
    ASSERT_TRUE(IsPopupListOpen());
    EXPECT_EQ(Count(), 7);
    // The octaves next to +2 are 0 and 12, at distances of 2 and 10.
    EXPECT_EQ(Selected(), 3) << "+2 lies nearest the \"  0\" entry";
    EXPECT_EQ(LaunchRef(LaunchOf(a)).Transpose(), 2) << "nothing changes while the list is open";
    if (c.entry >= 0) {
      ASSERT_TRUE(Choose(c.entry));
    } else {
      ASSERT_TRUE(Escape());
    }
    const int32_t expected = c.value;
    // The entry is set and not added: 24 leaves 24, not 26, although no Shift is held.
    EXPECT_EQ(LaunchRef(LaunchOf(a)).Transpose(), expected);
    EXPECT_EQ(LaunchRef(LaunchOf(b)).Transpose(), expected);
    EXPECT_EQ(LaunchRef(LaunchOf(other)).Transpose(), 1) << "an unselected Launch stays";
    EXPECT_EQ(Shown(kRowTranspose), expected);
    if (c.entry < 0) {
      EXPECT_TRUE(ParameterNotices().empty());
      EXPECT_EQ(UndoImageHandle(), 0u) << "no undo step";
      EXPECT_FALSE(ListChoicePending());
      continue;
    }
    EXPECT_EQ(ParameterNotices(), std::vector<int>{kValueTranspose});
    EXPECT_STREQ(GetUndoName(), "Parameter Change");
    DoUndo();
    EXPECT_EQ(LaunchBytes(a), before) << "one undo step";
  }
}

TEST_F(ArrangeParameterPopupTest, TheDelayPopupListsTheNoteValuesAndSetsTheirTicks) {
  // Thirteen positive values from 1/1 to 1/96, then 0 at index 13, then ten negative ones that end
  // at -1/4, which makes 24 entries.
  const std::vector<std::string> names = {" 1/1 ", " 1/2 ", " 1/3 ", " 1/4 ", " 1/6 ", " 1/8 ", " 1/12", " 1/16",
                                          " 1/24", " 1/32", " 1/48", " 1/64", " 1/96", "  0  ", "-1/96", "-1/64",
                                          "-1/48", "-1/32", "-1/24", "-1/16", "-1/12", "-1/8 ", "-1/6 ", "-1/4 "};
  EXPECT_EQ(DelayPopupEntries(), names);
  struct Case {
    int16_t delay;  // before
    int selected;   // the entry over the field
    int entry;
    int32_t ticks;
  };
  // The list opens on the nearest entry. 480 and -60 are met exactly by 1/8 and -1/64. 130 lies 10
  // from 1/32 (120) and 30 from 1/24 (160), hence index 9. 100 lies 20 from both 120 and 80, and
  // the earlier entry, 9, wins.
  const Case cases[] = {{0, 13, 3, 960}, {480, 5, 0, 3840}, {-60, 15, 14, -40}, {130, 9, 23, -960}, {100, 9, 13, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TearDown();
    SetUp();
    const int32_t a = Add(1, {0, 0, 0, c.delay});
    const int32_t b = Add(2, {0, 0, 0, c.delay});
    LoadSequenceParameterBox(folder, 0);
    Press(kRowDelay, 2, false);
    ASSERT_TRUE(IsPopupListOpen()) << "a press in the first three cells";
    EXPECT_EQ(Count(), 24);
    EXPECT_EQ(Selected(), c.selected) << "the entry nearest the delay";
    ASSERT_TRUE(Choose(c.entry));
    EXPECT_EQ(SequenceRef(GetSeqPtr(a)).Delay(), c.ticks);
    EXPECT_EQ(SequenceRef(GetSeqPtr(b)).Delay(), c.ticks);
    EXPECT_EQ(Shown(kRowDelay), c.ticks);
    EXPECT_EQ(Block().Delay(), c.ticks) << "the field is the block's whole i16";
    EXPECT_EQ(ParameterNotices(), std::vector<int>{kValueDelay});
    EXPECT_STREQ(GetUndoName(), "Parameter Change");
    DoUndo();
    EXPECT_EQ(SequenceRef(GetSeqPtr(a)).Delay(), c.delay) << "undone";
    EXPECT_EQ(SequenceRef(GetSeqPtr(b)).Delay(), c.delay);
  }
  // The fourth cell is the field's own step; Escape leaves the delay.
  const int32_t a = Add(5, {0, 0, 0, 240});
  LoadSequenceParameterBox(folder, 0);
  Press(kRowDelay, 3, false);
  EXPECT_FALSE(IsPopupListOpen());
  LoadSequenceParameterBox(folder, 0);
  // The size of the step is the field's own matter; the test asks only that the delay moved off
  // 240, and that Escape then leaves the stepped value.
  const int16_t stepped = SequenceRef(GetSeqPtr(a)).Delay();
  EXPECT_NE(stepped, 240);
  Press(kRowDelay, 0, false);
  ASSERT_TRUE(Escape());
  EXPECT_EQ(SequenceRef(GetSeqPtr(a)).Delay(), stepped);
}

TEST_F(ArrangeParameterPopupTest, TheQuantizePopupListsTheRecordsThenTheSequencesByName) {
  const int32_t a = Add(1, {0, 0, -6});
  const int32_t b = Add(2, {0, 0, -6});
  LoadSequenceParameterBox(folder, 0);
  const std::vector<int> values = QuantizeFieldValues();
  // The test uses index 35 below, so the list has to reach it.
  ASSERT_GT(values.size(), 35u) << "the records and the song's sequences";
  SpecItem* quantizeItem = ArrangeBoxRows()[kRowQuantize].field;
  // A short press steps; a held one opens the list.
  Press(kRowQuantize, 0, false);
  EXPECT_FALSE(IsPopupListOpen());
  EXPECT_EQ(SequenceRef(GetSeqPtr(a)).Quantize(), -7) << "stepped to the next entry";
  LoadSequenceParameterBox(folder, 0);
  ResetChangeQueue();
  ResetUndoForTesting();
  const auto before = LaunchBytes(a);

  Press(kRowQuantize, 0, true);
  ASSERT_TRUE(IsPopupListOpen());
  EXPECT_EQ(Count(), static_cast<int>(values.size()));
  EXPECT_EQ(Selected(), 7) << "the field's value lies over it";
  // Delivers the release that Press left waiting and lets the list paint itself before the
  // screenshot is taken.
  host::automation::RunUntilIdle();
  ASSERT_TRUE(IsPopupListOpen()) << "the release of the opening press does not choose";
  // The entries are the field's own drawing of their values: the names.
  const host::Surface shot = host::automation::Screenshot();
  int compared = 0;
  // Entry 7 is the selected one and tests the highlight colour, entry 6 its plain neighbour. The
  // other two may lie off the screen and are then passed over.
  for (size_t index : {size_t{6}, size_t{7}, size_t{35}, values.size() - 1}) {
    SCOPED_TRACE(index);
    int mismatches = 0, ink = 0;
    if (!CompareEntry(shot, quantizeItem, static_cast<int>(index), values[index], &mismatches, &ink)) continue;
    ++compared;
    // A blank entry would agree with a blank drawing and show no mismatch, so some ink is asked
    // for as well.
    EXPECT_GT(ink, 10) << "the entry shows a name";
    EXPECT_EQ(mismatches, 0) << QuantizeNameOf(values[index]);
  }
  // Entries off the screen are skipped, so without this count the loop could pass having compared
  // nothing.
  EXPECT_GE(compared, 2) << "entries on the screen";
  // The list draws its entries through the field, so the field's data takes other values meanwhile
  // and must end as it was.
  EXPECT_EQ(Block().Quantize(), -7) << "the real value is back in the field";
  EXPECT_FALSE(IsSongEditLocked(song)) << "the lock of the entries' drawing was left";
  ASSERT_TRUE(Escape());
  EXPECT_EQ(SequenceRef(GetSeqPtr(a)).Quantize(), -7);
  EXPECT_TRUE(ParameterNotices().empty());

  // Entry i sets the i-th value of the list: a record, the first and the
  // last sequence by name.
  const size_t picks[] = {0, 16, 34, 35, values.size() - 1};
  for (size_t pick : picks) {
    SCOPED_TRACE(pick);
    LoadSequenceParameterBox(folder, 0);
    ResetChangeQueue();
    Press(kRowQuantize, 0, true);
    ASSERT_TRUE(Choose(static_cast<int>(pick)));
    EXPECT_EQ(SequenceRef(GetSeqPtr(a)).Quantize(), values[pick]);
    EXPECT_EQ(SequenceRef(GetSeqPtr(b)).Quantize(), values[pick]);
    EXPECT_EQ(Shown(kRowQuantize), values[pick]);
    EXPECT_EQ(Block().Quantize(), values[pick]) << "the field is the block's whole i16";
    EXPECT_EQ(ParameterNotices(), std::vector<int>{kValueQuantize});
  }
  EXPECT_STREQ(GetUndoName(), "Parameter Change");
  // Five choices followed one another on the same row, yet one undo goes back to -7, the state
  // from before the first, and not to the fourth choice.
  DoUndo();
  EXPECT_EQ(LaunchBytes(a), before) << "the choices of one row are one undo step";
  EXPECT_EQ(SequenceRef(GetSeqPtr(a)).Quantize(), -7);
}

TEST_F(ArrangeParameterBoxTest, DrawsValuesAndTheDiffersMark) {
  // Dark pixels in the rows' right column (where values end and the
  // differs mark stands) after drawing the box of the current selection.
  auto drawnColumn = [&](int* bottom) {
    // The same area is drawn three times in this test; ink left from the last drawing would be
    // counted again.
    EraseBox(0, 0, kWidth, kHeight);
    LoadSequenceParameterBox(folder, 0);
    WalkContext& walk = Walk();
    walk.drawing = 1;
    walk.mode = WALK_DRAW;
    walk.w = 160;
    // The walk calls this routine at the end of an item, and here it draws the value. It is taken
    // off after the drawing so that other walks do not call it.
    WalkEndItemCallback() = DrawSpecEnd;
    *bottom = DrawArrangeParameterBox(window_->address(), 20, 40);
    WalkEndItemCallback() = nullptr;
    // Drawing the box may leave another font size; the width of the scanned column is measured
    // with this one.
    SetFontSize(1);
    const int cw = Port().charWidth;
    const int right = 25 + 146 - 1;
    int dark = 0;
    // Covers the last two character widths before the right edge and stays clear of the strip at
    // the bottom of the box.
    for (int y = 40; y < *bottom - 14; ++y)
      for (int x = right - 2 * cw; x < right - 1; ++x) {
        const host::COLORREF p = Pixel(x, y);
        // The three channels together reach 765 at most. Under 240, less than 80 each on average,
        // counts as ink, which leaves lighter greys out.
        if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 240) ++dark;
      }
    return dark;
  };
  const int32_t a = Add(1, {0, 0});
  const int32_t b = Add(2, {0, 0});
  int bottom = 0;
  const int agreeing = drawnColumn(&bottom);
  EXPECT_GT(bottom, 40 + 5 * kParameterBoxRowHeight) << "title and five rows";
  LaunchRef(LaunchOf(b)).SetTranspose(4);
  const int differing = drawnColumn(&bottom);
  EXPECT_GT(differing, agreeing) << "the transpose row shows the differs mark";
  LaunchRef(LaunchOf(a)).SetTranspose(4);
  EXPECT_GT(drawnColumn(&bottom), agreeing) << "a common +4 is drawn";
  // The answer is the y below what was drawn, so drawing nothing gives back the top it was called
  // with.
  EXPECT_EQ(DrawArrangeParameterBox(0, 20, 40), 40) << "no window draws nothing";
}

TEST_F(ArrangeParameterBoxTest, AnAliasIsRefusedWithItsAlert) {
  std::vector<std::string> alerts;
  // The observer is a plain function and the lambda can capture nothing, so it reaches the test's
  // list through a static pointer.
  static std::vector<std::string>* seen = nullptr;
  seen = &alerts;
  SetAlertObserver([](int button, const std::string& text) {
    seen->push_back(text);
    return button;
  });
  const int32_t a = Add(1, {});
  const int32_t b = Add(2, {});
  // A Launch that is no alias answers the number of its sequence, which is what a caller goes on
  // with.
  EXPECT_EQ(CheckNotAlias(LaunchOf(a)), a);
  SequenceRef(GetSeqPtr(b)).SetAlias(a);
  EXPECT_EQ(CheckNotAlias(LaunchOf(b)), kNoSequence);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "[1][This version doesn't support Aliases!][Cancel]");
  EXPECT_EQ(CheckNotAlias(0), kNoSequence);
  EXPECT_EQ(alerts.size(), 1u) << "no Launch, no alert";
  // Puts the fixture's observer back before the local list that the static pointer refers to goes
  // out of scope.
  SetAlertObserver(&Observe);
}

TEST_F(ArrangeParameterBoxTest, ScrollKeepsTheSongTimeWhenTheWindowChangesSequence) {
  const int32_t inner = Add(1, {});
  SequenceRef(GetSeqPtr(inner)).SetFlags(SequenceRef(GetSeqPtr(inner)).Flags() | kSeqFlagFolder);
  EditorWindowRef w(window_->address());
  // Starts are kept in 256ths of a tick, so (10 * tpp) << 8 in the cases is a distance of ten
  // pixels.
  const int32_t tpp = TicksPerPixel(kZoom);
  struct Case {
    int32_t shownStart, newStart, scroll, offset, expected;
  };
  // The scroll gives up the distance in whole pixels. Ten pixels less 256 is one tick short and
  // counts as 9, giving 91; with 256 more it is a full 10, giving 90. In the last case the
  // distance of -10 pixels plus 255 is cut toward zero to -9, so 100 + 9 and the offset 5 make
  // 114.
  const Case cases[] = {
      {0, 0, 100, 0, 100},
      {0, (10 * tpp) << 8, 100, 0, 100 - 9},  // 256 off a positive difference: just under ten pixels
      {0, ((10 * tpp) << 8) + 256, 100, 0, 90},
      {(10 * tpp) << 8, 0, 100, 0, 110},       // negative: toward zero
      {(10 * tpp) << 8, 255, 100, 5, 114},
  };
  for (const Case& c : cases) {
    SequenceRef(GetSeqPtr(folder)).SetAbsoluteStart(c.shownStart);
    SequenceRef(GetSeqPtr(inner)).SetAbsoluteStart(c.newStart);
    // Set for each case, because the call moves it.
    w.SetScrollX(c.scroll);
    AdjustScrollForSequence(window_->address(), inner, c.offset);
    EXPECT_EQ(w.ScrollX(), c.expected) << c.newStart << " from " << c.shownStart;
  }
  // Only the arrange window.
  w.SetType(WT_ARRANGE + 1);
  w.SetScrollX(7);
  // A distance of fifty pixels, large enough to move the scroll from 7 if the window type were not
  // looked at.
  SequenceRef(GetSeqPtr(inner)).SetAbsoluteStart((50 * tpp) << 8);
  AdjustScrollForSequence(window_->address(), inner, 0);
  EXPECT_EQ(w.ScrollX(), 7);
  w.SetType(WT_ARRANGE);
}

TEST_F(ArrangeParameterBoxTest, ADoubleClickOnAFolderShowsItInTheWindow) {
  std::vector<std::string> alerts;
  static std::vector<std::string>* seen = nullptr;
  seen = &alerts;
  SetAlertObserver([](int button, const std::string& text) {
    seen->push_back(text);
    return button;
  });
  const int32_t inner = Add(1, {});
  SequenceRef(GetSeqPtr(inner)).SetFlags(SequenceRef(GetSeqPtr(inner)).Flags() | kSeqFlagFolder);
  const int32_t aliased = Add(3, {});
  SequenceRef(GetSeqPtr(aliased)).SetAlias(inner);
  EditorWindowRef w(window_->address());
  Input().modifiers = 0;
  // No Launch: not taken.
  EXPECT_FALSE(OpenLaunchEditor(0));
  // An alias: its alert, nothing opens, the click is taken.
  EXPECT_TRUE(OpenLaunchEditor(LaunchOf(aliased)));
  EXPECT_EQ(alerts, std::vector<std::string>{"[1][This version doesn't support Aliases!][Cancel]"});
  EXPECT_EQ(w.Sequence(), folder);
  // A folder: the window shows it.
  EXPECT_TRUE(OpenLaunchEditor(LaunchOf(inner)));
  // The folder opens in place: the same window record now has the inner folder as its sequence.
  EXPECT_EQ(w.Sequence(), inner);
  // Another window type takes nothing.
  w.SetSequence(static_cast<int16_t>(folder));
  w.SetType(WT_SCORE);
  EXPECT_FALSE(OpenLaunchEditor(LaunchOf(inner)));
  EXPECT_EQ(w.Sequence(), folder);
  // The type was changed in the record only; it goes back before the fixture closes the window as
  // the arrange window it is.
  w.SetType(WT_ARRANGE);
  SetAlertObserver(&Observe);
}

TEST_F(ArrangeParameterBoxTest, TheEditorPreferenceNamesItsWindowType) {
  EXPECT_EQ(LaunchEditorType(0), WT_SCORE);
  EXPECT_EQ(LaunchEditorType(1), WT_EVENT_LIST);
  EXPECT_EQ(LaunchEditorType(2), WT_MATRIX);
  EXPECT_EQ(LaunchEditorType(3), WT_HYPER);
  // 6 is binary 110, and its two low bits make 2, the same answer as for 2 itself.
  EXPECT_EQ(LaunchEditorType(6), WT_MATRIX) << "two bits";
}

TEST_F(ArrangeParameterBoxTest, AnAbsoluteQuantizeOnTheOwnerOffersToResetTheModifiers) {
  // Static because the observer lambda can capture nothing. `answer` is the button it presses, and
  // `asked` counts only the alerts about the modifiers.
  static int answer = 1;
  static int asked = 0;
  asked = 0;
  SetAlertObserver([](int, const std::string& text) {
    asked += text.find("Reset Quantize Modifier") != std::string::npos;
    return answer;
  });
  const int32_t played = Add(1, {});
  LoadSequenceParameterBox(folder, 0);
  uint8_t* modifiers = WindowQuantizeModifiers();
  const int16_t savedOwner = QuantizeModifierOwner();
  // The question is put only when the folder whose box changes owns the window's modifiers, so the
  // test makes it the owner and restores the old one at the end.
  QuantizeModifierOwner() = static_cast<int16_t>(folder);
  // The played sequence's own modifier fields: cleared by the quantize
  // change only when the answer was Reset.
  const auto setSequenceModifiers = [&] {
    SequenceRef seq(GetSeqPtr(played));
    seq.SetSwing(5);
    seq.SetQuantizeModifier(5);
  };
  const auto sequenceModifiersKept = [&] {
    SequenceRef seq(GetSeqPtr(played));
    return seq.Swing() == 5 && seq.QuantizeModifier() == 5;
  };
  // One byte other than 0 among the window's modifiers is enough for the question to be asked.
  modifiers[3] = 9;
  answer = 1;  // Keep
  setSequenceModifiers();
  Change(0, -5, kModShift);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(modifiers[3], 9);
  EXPECT_TRUE(sequenceModifiersKept());
  Change(0, -4, 0);  // the quantize row is always absolute
  EXPECT_EQ(asked, 2);
  answer = 2;  // Reset
  Change(0, -6, kModShift);
  EXPECT_EQ(asked, 3);
  // Reset clears the window's modifiers as well, and this is why the next change finds nothing to
  // ask about.
  EXPECT_EQ(modifiers[3], 0);
  EXPECT_EQ(SequenceRef(GetSeqPtr(played)).Quantize(), -6);
  EXPECT_FALSE(sequenceModifiersKept()) << "Reset clears the played sequence's modifiers too";
  EXPECT_EQ(SequenceRef(GetSeqPtr(played)).Swing(), 0);
  EXPECT_EQ(SequenceRef(GetSeqPtr(played)).QuantizeModifier(), 0);
  EXPECT_FALSE(QuantizeResetChosen()) << "the answer does not outlive the change";
  // Given values again, so that a Reset carried over from the change before would show as cleared
  // fields.
  setSequenceModifiers();
  Change(0, -7, kModShift);  // all 0: nothing to ask
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(sequenceModifiersKept());
  // Not 0 again, so that the other owner is the one reason left for not asking.
  modifiers[0] = 1;
  QuantizeModifierOwner() = 0;  // another owner
  Change(0, -8, kModShift);
  EXPECT_EQ(asked, 3);
  modifiers[0] = 0;
  QuantizeModifierOwner() = savedOwner;
  SetAlertObserver(&Observe);
}

}  // namespace
}  // namespace orvandel::testing
