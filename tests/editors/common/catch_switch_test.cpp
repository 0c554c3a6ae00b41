// The catch bit by window type and action, kept over a drag, and the song
// position line's shown flag and place.
#include "editors/common/catch_switch.h"

#include <gtest/gtest.h>

#include "editors/common/position_line.h"
#include "platform/window_types.h"
#include "song/song_header.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Checks the catch bit, bit 0 of view byte 4, and the shown flag and coordinates of the song
// position line. The first test runs the two scroll-related switches over several window types,
// the second follows the bit through save, off and restore and then through the playing state, and
// the third shows, moves and erases the line. WindowBeingPositioned() is global and the last test
// leaves its window's address there, so TearDown must clear it or a later window at that address
// would draw no line.
class CatchSwitchTest : public EventSongFixture {
 protected:
  void TearDown() override {
    WindowBeingPositioned() = 0;
    EventSongFixture::TearDown();
  }
};

TEST_F(CatchSwitchTest, ScrollsSwitchCatchOffByWindowType) {
  struct Case {
    uint16_t type;
    uint16_t viewFlags;
    bool offByTime, offByFollow;
  };
  // The score appears twice because its view flags matter: with 0x0800 both routines clear the
  // bit, without it only the time one does.
  const Case cases[] = {
      {WT_ARRANGE, 0, true, false},     {WT_MATRIX, 0, true, false},     {4182, 0, true, false},
      {WT_EVENT_LIST, 0, false, true},  {WT_SCORE, 0, true, false},      {WT_SCORE, 0x0800, true, true},
      {WT_TRANSPORT, 0, false, false},
  };
  for (const Case& c : cases) {
    TestEditorWindow w(static_cast<int16_t>(root), c.type);
    EditorWindowRef(w.address()).SetViewFlags(c.viewFlags);
    w.SetViewByte(4, 0x07);
    CatchOffForTimeWindow(w.address());
    // Going from 0x07 to 0x06 also proves that the neighbouring bits 1 and 2 survive.
    EXPECT_EQ(EditorWindowRef(w.address()).ViewByte(4), c.offByTime ? 0x06 : 0x07) << c.type;
    // Set again because the call before may have cleared the bit, which would hide what the next
    // one does.
    w.SetViewByte(4, 0x07);
    CatchOffForScoreFollow(w.address());
    EXPECT_EQ(EditorWindowRef(w.address()).ViewByte(4), c.offByFollow ? 0x06 : 0x07) << c.type;
  }
}

TEST_F(CatchSwitchTest, ADragKeepsTheCatchAside) {
  TestEditorWindow w(static_cast<int16_t>(root), WT_ARRANGE);
  EditorWindowRef r(w.address());
  SetCatch(w.address(), true);
  EXPECT_EQ(r.ViewByte(4) & 1, 1);
  SaveCatch(w.address());
  CatchOff(w.address());
  EXPECT_EQ(r.ViewByte(4) & 1, 0);
  RestoreCatch(w.address());
  EXPECT_EQ(r.ViewByte(4) & 1, 1);
  // Only while the song plays.
  CatchOffIfRunning(w.address());
  EXPECT_EQ(r.ViewByte(4) & 1, 1);
  SongHeaderRef(song).SetPlaying(1);
  CatchOffIfRunning(w.address());
  EXPECT_EQ(r.ViewByte(4) & 1, 0);
  SongHeaderRef(song).SetPlaying(0);
}

TEST_F(CatchSwitchTest, PositionLineTogglesAndMoves) {
  TestEditorWindow w(static_cast<int16_t>(root), WT_ARRANGE);
  EditorWindowRef r(w.address());
  r.SetPositionLineX(100);
  r.SetPositionLineY(-20);
  ShowSongPositionLine(w.address());
  EXPECT_EQ(r.PositionLineShown(), 1);
  ShowSongPositionLine(w.address());  // already shown: stays
  EXPECT_EQ(r.PositionLineShown(), 1);
  LinePoint to{140, -30};
  // The line is on at (100, -20). Given a new point, the toggle leaves it on at (140, -30) rather
  // than switching it off.
  ToggleSongPositionLine(w.address(), 0, 0, &to);
  EXPECT_EQ(r.PositionLineX(), 140);
  EXPECT_EQ(r.PositionLineY(), -30);
  EXPECT_EQ(r.PositionLineShown(), 1);
  EraseSongPositionLine(w.address());
  EXPECT_EQ(r.PositionLineShown(), 0);
  // The window being positioned draws no line.
  WindowBeingPositioned() = w.address();
  ShowSongPositionLine(w.address());
  EXPECT_EQ(r.PositionLineShown(), 0);
}

}  // namespace
}  // namespace orvandel::testing
