// The song model reaches the editors and the score through the hooks they
// register: a command works where the registered routine says, and with
// nothing registered the song model answers as the editors do while their
// work is not built.
#include "song/editor_hooks.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "editors/editor_hook_registration.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "score/model/global_format.h"
#include "score/window/score_change_listener.h"
#include "score/window/score_hook_registration.h"
#include "song/arrange_functions.h"
#include "song/change_notices.h"
#include "song/event_cells.h"
#include "song/event_value_changes.h"
#include "song/launches.h"
#include "song/song_header.h"
#include "song/value_change_services.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Length;
using testing::Note;

// Where the test's hyper editor keeps the two definition bytes of each
// sequence header it knows.
struct Lanes {
  Ptr32 bytes = 0;
  std::array<Ptr32, 2> headers{};
};
Lanes& TheLanes() {
  static Lanes lanes;
  return lanes;
}
host::Addr32 LaneOfHeader(host::Addr32 header, uint32_t) {
  for (size_t i = 0; i < TheLanes().headers.size(); ++i)
    if (TheLanes().headers[i] == header) return TheLanes().bytes + static_cast<uint32_t>(2 * i);
  return 0;
}

uint8_t* seenBuffer = nullptr;
void SeeBuffer(uint8_t* buffer) { seenBuffer = buffer; }

class EditorHooksTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    testing::EventSongFixture::SetUp();
    folder = NewFolder(2);
    window = std::make_unique<testing::TestEditorWindow>(static_cast<int16_t>(folder), 28745);
    SetCurrentEditorWindow(window->address());
  }
  void TearDown() override {
    // Back to what the program registers.
    ResetEditorHooksForTesting();
    RegisterEditorHooks();
    RegisterScoreHooks();
    SetScoreListenerObserver(nullptr);
    SetCurrentEditorWindow(0);
    window.reset();
    if (lanes) DisposeHandle(lanes);
    testing::EventSongFixture::TearDown();
  }
  // A selected object on the track (the hyper-draw commands work on the
  // selected objects of the shown folder).
  int32_t ObjectOnTrack(int32_t track) {
    int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
    Ptr32 launch = CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), seq, track, false);
    EXPECT_NE(launch, 0u);
    SetCellSelected(launch, true);
    return seq;
  }
  uint8_t Byte(int i) const { return host::Load8(TheLanes().bytes, static_cast<uint32_t>(i)); }

  int32_t folder = -1;
  std::unique_ptr<testing::TestEditorWindow> window;
  Handle lanes = 0;
};

TEST_F(EditorHooksTest, HyperDrawDefinitionsAreWrittenWhereTheRegisteredHyperEditorKeepsThem) {
  const int32_t one = ObjectOnTrack(1), two = ObjectOnTrack(2);
  lanes = NewHandleClear(4);
  ASSERT_NE(lanes, 0u);
  TheLanes().bytes = HandleData(lanes);
  TheLanes().headers = {GetSeqPtr(one), GetSeqPtr(two)};
  // The hyper editor as the program registers it keeps no definitions yet:
  // nothing is written.
  SetHyperDrawKind(7);
  SetHyperDrawChannel(3);
  EXPECT_EQ((std::array<int, 4>{Byte(0), Byte(1), Byte(2), Byte(3)}), (std::array<int, 4>{0, 0, 0, 0}));
  // A hyper editor that keeps them: the commands write each object's bytes.
  EditorHooksTable().laneDefinition = LaneOfHeader;
  SetHyperDrawKind(7);
  EXPECT_EQ(Byte(1), 7) << "the first object's kind";
  EXPECT_EQ(Byte(3), 7) << "the second object's kind";
  SetHyperDrawChannel(3);
  EXPECT_EQ(Byte(0), 0x13) << "channel 4 given";
  EXPECT_EQ(Byte(2), 0x13);
  SetHyperDrawChannel(16);
  EXPECT_EQ(Byte(0), 0) << "no channel";
  EXPECT_EQ(Byte(1), 7) << "the kind stays";
}

TEST_F(EditorHooksTest, TheProcessedNoticesReachTheScoreOnlyThroughItsRegisteredListener) {
  SetScoreListenerObserver(&SeeBuffer);
  uint8_t buffer[32] = {};
  seenBuffer = nullptr;
  ProcessChangeNotices(buffer);
  EXPECT_EQ(seenBuffer, buffer) << "the score as the program registers it";
  // Nothing registered: the notices are processed without the score.
  ResetEditorHooksForTesting();
  seenBuffer = nullptr;
  ProcessChangeNotices(buffer);
  EXPECT_EQ(seenBuffer, nullptr);
}

// The score answers the value changes' pedal display option: while its
// format gives pedal marks a height, moving a pedal mark that has no place
// of its own gives it one; at height 0 the pedal is left as it is.
TEST_F(EditorHooksTest, APedalMarkGetsItsPlaceCellOnlyWhileTheScoreShowsPedalMarks) {
  const int16_t saved = WorkingFormat().SymbolMeasure();
  struct Case {
    int16_t height;
    size_t cells;
  };
  for (const Case c : {Case{96, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.height);
    WorkingFormat().SetSymbolMeasure(c.height);
    EXPECT_EQ(PedalDisplayOption(), c.height != 0);
    const int32_t n = NewSeqWith({{static_cast<uint32_t>(kPositionBar1) | 0xB0u, static_cast<uint16_t>((64 << 8) | 127)}});
    SetCellSelected(EventAt(n, 0), true);
    ChangeSeqEvents(n, 54, 40);
    const std::vector<testing::Cell> cells = Cells(n);
    ASSERT_EQ(cells.size(), c.cells);
    EXPECT_EQ(cells[0].data & 0x7FFF, (64 << 8) | 127) << "the pedal itself is kept";
    if (c.cells == 2) {
      EXPECT_TRUE(IsContinuationWord(cells[1].word));
    }
  }
  WorkingFormat().SetSymbolMeasure(saved);
}

}  // namespace
}  // namespace orvandel
