// Stepping the score's selection with the keys: next and previous event
// in a staff and on to the linked line of the following part, next and
// previous staff to the nearest event, the window's remembered position,
// and the cases that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/mouse_input.h"
#include "platform/editor_windows.h"
#include "platform/key_command_routines.h"
#include "score/edit/score_select_next.h"
#include "score/edit/score_selection.h"
#include "score/window/score_window_core.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/score/layout/page_layout_support.h"

namespace orvandel::testing {
namespace {

std::vector<Cell> StepNote(int tick, int key) { return NoteAt(tick, key, 240); }

class ScoreSelectNextTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    ResetScoreSelectionForTesting();
    Input().modifiers = 0;
  }
  void TearDown() override {
    SetCurrentEditorWindow(0);
    ResetScoreSelectionForTesting();
    NotationFixture::TearDown();
  }
  // A folder of parts, each {cells, track, bar}, shown in the window.
  struct Part {
    std::vector<Cell> cells;
    int track;
    int bar;
  };
  void Folder(const std::vector<Part>& parts) {
    folder = NewFolder(2);
    const int32_t origin = SongHeaderRef(song).StartOffset();
    for (const Part& p : parts) {
      const int32_t n = Staff(p.cells, 1);
      ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, origin + p.bar * kWholeBar, n, p.track, false)));
      seqs.push_back(n);
    }
    SetSeqLength(GetSeqPtr(folder), 4 * kWholeBar);
    ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(root, origin, folder, 1, false)));
    CompileArrangement();
    Show(folder);
    SetCurrentEditorWindow(window->address());
  }
  // "s0e2" for every selected event of the shown sequences.
  std::string Selected() {
    std::string out;
    for (size_t s = 0; s < seqs.size(); ++s)
      for (int k = 0; Ptr32 e = EventAt(seqs[s], k); ++k)
        if (IsCellSelected(e)) {
          out += 's';
          out += std::to_string(s);
          out += 'e';
          out += std::to_string(k);
          out += ' ';
        }
    return out;
  }
  void Pick(size_t s, int k) {
    for (int32_t n : seqs) DeselectAll(Events(n));
    SetCellSelected(EventAt(seqs[s], k), true);
    SetCellSelected(FindSeqLaunch(seqs[s]), true);
  }

  int32_t folder = -1;
  std::vector<int32_t> seqs;
};

TEST_F(ScoreSelectNextTest, NextAndPreviousEventWithinAStaffAndOnToTheLinkedLine) {
  // Two parts one after the other on one track: their lines are linked.
  // s0: note, program change, note, note; s1: note, note.
  ASSERT_NO_FATAL_FAILURE(Folder({
      {Join({StepNote(0, 60), {{static_cast<uint32_t>(At(100)) | 0xC0, 0x0500}}, StepNote(240, 62), StepNote(480, 64)}), 1, 0},
      {Join({StepNote(0, 65), StepNote(240, 67)}), 1, 1},
  }));
  ASSERT_EQ(StaffCount(), 2);
  struct NextStep {
    int direction;
    const char* want;
  };
  Pick(0, 0);
  const NextStep steps[] = {
      {kSelectNextEvent, "s0e2 "},      // the program change is no score event
      {kSelectNextEvent, "s0e3 "},
      {kSelectNextEvent, "s1e0 "},      // the staff's end: the next part's line
      {kSelectNextEvent, "s1e1 "},
      {kSelectNextEvent, "s1e1 "},      // the last line's end: nothing
      {kSelectPreviousEvent, "s1e0 "},
      {kSelectPreviousEvent, "s0e3 "},  // back to the previous part's last event
      {kSelectPreviousEvent, "s0e2 "},
      {kSelectPreviousEvent, "s0e1 "},  // the event before, whatever its kind
      {kSelectPreviousEvent, "s0e0 "},
      {kSelectPreviousEvent, "s0e0 "},  // the first line's start: nothing
  };
  for (const NextStep& s : steps) {
    SCOPED_TRACE(::testing::Message() << "direction " << s.direction << " to " << s.want);
    SelectNextObject(s.direction);
    EXPECT_EQ(Selected(), s.want);
  }
  // The window remembers the event's song position and sequence.
  Pick(0, 2);
  ASSERT_EQ(SelectNextObject(kSelectNextEvent), 1);
  const ScoreWindowState* state = ScoreWindowStateOf(window->address());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->rememberedSequence, seqs[0]);
  EXPECT_EQ(state->positionToShow, GetSeqStart(seqs[0]) + At(480));
}

TEST_F(ScoreSelectNextTest, NextAndPreviousStaffTakeTheNearestEvent) {
  // Two parts on two tracks over the same bar.
  ASSERT_NO_FATAL_FAILURE(Folder({
      {Join({StepNote(0, 60), StepNote(480, 62), StepNote(960, 64)}), 1, 0},
      {Join({StepNote(0, 67), StepNote(600, 69), StepNote(720, 71)}), 2, 0},
  }));
  ASSERT_EQ(StaffCount(), 2);
  struct Case {
    size_t from;
    int event;
    int direction;
    const char* want;
  };
  const Case cases[] = {
      {0, 1, kSelectNextStaff, "s1e1 "},      // 480: 600 is nearer than 0
      {0, 2, kSelectNextStaff, "s1e2 "},      // 960: 720
      {0, 0, kSelectNextStaff, "s1e0 "},
      {1, 1, kSelectPreviousStaff, "s0e1 "},  // 600: 480 is nearer than 960
      {1, 2, kSelectPreviousStaff, "s0e1 "},  // 720: as near to 480 as to 960: the later only when nearer
      {1, 0, kSelectNextStaff, "s1e0 "},      // no staff below: nothing
      {0, 0, kSelectPreviousStaff, "s0e0 "},  // none above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from s" << c.from << "e" << c.event << " direction " << c.direction);
    Pick(c.from, c.event);
    SelectNextObject(c.direction);
    EXPECT_EQ(Selected(), c.want);
  }
}

TEST_F(ScoreSelectNextTest, TheKeyCommandsStepTheSelection) {
  ASSERT_NO_FATAL_FAILURE(Folder({{Join({StepNote(0, 60), StepNote(480, 62)}), 1, 0}, {Join({StepNote(0, 67)}), 2, 0}}));
  Pick(0, 0);
  EXPECT_EQ(ScoreKeyCommand(0), 0);  // Next Event
  EXPECT_EQ(Selected(), "s0e1 ");
  EXPECT_EQ(ScoreKeyCommand(1), 0);  // Previous Event
  EXPECT_EQ(Selected(), "s0e0 ");
  EXPECT_EQ(ScoreKeyCommand(2), 0);  // Next Staff
  EXPECT_EQ(Selected(), "s1e0 ");
  EXPECT_EQ(ScoreKeyCommand(3), 0);  // Previous Staff
  EXPECT_EQ(Selected(), "s0e0 ");
}

TEST_F(ScoreSelectNextTest, WithoutSelectionOrWindowNothingChanges) {
  ASSERT_NO_FATAL_FAILURE(Folder({{Join({StepNote(0, 60), StepNote(480, 62)}), 1, 0}, {Join({StepNote(0, 67)}), 2, 0}}));
  for (int32_t n : seqs) DeselectAll(Events(n));
  EXPECT_EQ(SelectNextObject(kSelectNextEvent), 0);
  EXPECT_EQ(SelectNextObject(kSelectPreviousEvent), 0);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(SelectNextObject(7), 0);
  EXPECT_EQ(SelectNextObject(-1), 0);
  Pick(0, 0);
  SetCurrentEditorWindow(0);
  EXPECT_EQ(SelectNextObject(kSelectNextEvent), 0);
  EXPECT_EQ(Selected(), "s0e0 ");
}

}  // namespace
}  // namespace orvandel::testing
