// What a chord drag lets the user hear, on a captured virtual port with the
// engine running in virtual time: the chord's note list played through the
// sequence's instrument (the selected note at its new pitch, the others as
// they are), the sounding notes ended by velocity-0 note-ons before the
// next ones, only the selected note once the others stay silent, and the
// release ending what sounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/mm/virtual_midi.h"
#include "score/edit/dragged_notes.h"
#include "score/edit/score_changes.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel::testing {
namespace {

using Messages = std::vector<std::vector<uint8_t>>;

class DraggedNotesPortTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    ResetDraggedNotesForTesting();
    // Object 64: channel 3 (index 2) of port 1.
    Instrument(64, 2, 1);
    const Ptr32 launch = Place({Note(kBar1, 60, 100), Length(kQuarter), Note(kBar1, 64, 90), Length(kQuarter),
                                Note(kBar1, 67, 80), Length(kQuarter)},
                               4 * kBar, 1, kBar1, 64);
    seq_ = LaunchRef(launch).Sequence();
    StartMidiTimer();
    Sent();
  }
  void TearDown() override {
    PlayDraggedNotes(-1, DraggedNotes(), seq_, 0, kScoreChangeTranspose);
    ResetDraggedNotesForTesting();
    PlaybackFixture::TearDown();
  }
  // The channel messages port 1 sent since the last call.
  Messages Sent() {
    Run(20'000);
    Messages out;
    for (const PortMessage& m : Log(1))
      if (m.bytes[0] < 0xF0) out.push_back(m.bytes);
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    return out;
  }
  int32_t seq_ = -1;
};

TEST_F(DraggedNotesPortTest, TheChordSoundsAtItsNewPitchAndEndsAtTheRelease) {
  // The middle note (E4) selected: first in the list, the others behind.
  ClearDraggedNoteList();
  ASSERT_TRUE(AppendDraggedNote(EventAt(seq_, 1), true));
  ASSERT_TRUE(AppendDraggedNote(EventAt(seq_, 0), false));
  ASSERT_TRUE(AppendDraggedNote(EventAt(seq_, 2), false));
  ASSERT_EQ(DraggedNotes().count, 3);
  ASSERT_EQ(DraggedNotes().others, 2);
  struct Step {
    const char* name;
    int mode;          // 1 play, -1 end only
    bool others;       // the other notes play along
    int transposition;
    Messages want;
  };
  const Step steps[] = {
      {"UpThreeTheWholeChord", 1, true, 3, {{0x92, 67, 90}, {0x92, 60, 100}, {0x92, 67, 80}}},
      {"UpFiveTheOld3EndFirst", 1, true, 5,
       {{0x92, 67, 0}, {0x92, 60, 0}, {0x92, 67, 0}, {0x92, 69, 90}, {0x92, 60, 100}, {0x92, 67, 80}}},
      {"MovedInTimeTheSelectedAlone", 1, false, 5,
       {{0x92, 69, 0}, {0x92, 60, 0}, {0x92, 67, 0}, {0x92, 69, 90}}},
      // Beyond 127 the change fails: the note keeps its own pitch.
      {"BeyondTheTopKeepsItsPitch", 1, false, 70, {{0x92, 69, 0}, {0x92, 64, 90}}},
      {"TheRelease", -1, false, 0, {{0x92, 64, 0}}},
      {"NothingSoundsNothingEnds", -1, false, 0, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    SetOtherNotesPlay(s.others);
    PlayDraggedNotes(s.mode, DraggedNotes(), seq_, s.transposition, kScoreChangeTranspose);
    EXPECT_EQ(Sent(), s.want);
  }
  EXPECT_EQ(SoundingDraggedNotes(), 0);
  // The song's notes are untouched: only copies were sent.
  EXPECT_EQ(Data1OfWord(CellData(EventAt(seq_, 1))), 64);
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 1)));
}

}  // namespace
}  // namespace orvandel::testing
