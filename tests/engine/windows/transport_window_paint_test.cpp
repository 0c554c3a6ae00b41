// The open transport window as it paints: before any input the received
// activity line reads "No In" (and the sent one "No Out"), each notice of
// the update pass asks the window for exactly the boxes of its row's
// fields, and a field's popup opens under it unless it would leave the
// monitor's work area.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/external_sync.h"
#include "engine/sequencer_idle_poll.h"
#include "engine/transport_operations.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_window.h"
#include "host/gdi.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/cell_text.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "song/change_queue.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

class TransportWindowPaintTest : public testing::TransportWindowFixture {
 protected:
  void SetUp() override {
    TransportWindowFixture::SetUp();
    SetActiveSong(song);
    // Activity an earlier test of this process sent or received is not
    // this window's.
    ResetSequencerIdlePoll();
  }
  void StopInput() override { host::SetVirtualMonitors({}); }
  // In place of the fixture's plain Open: the window opened, then made wide
  // enough for every group (its measure leaves out the activity display and
  // the last group).
  WindowRecord* Open() {
    WindowRecord* r = OpenWindowOfType(WT_TRANSPORT, 0);
    EXPECT_NE(r, nullptr);
    if (!r) return r;
    host::automation::RunUntilIdle();
    host::RECT client{};
    host::GetClientRect(r->window, &client);
    ResizeWindow(r, 1200, client.bottom, false);
    host::automation::RunUntilIdle();
    return r;
  }
  // The text drawn over a line of the activity display, as that line draws
  // its text: in font size 100, one pixel above the line's top.
  static inline int lineX = 0, lineY = 0, lineW = 0;
  static inline const char* lineText = "";
  static void DrawLineText() {
    PushSmallFont();
    EraseBox(lineX, lineY, lineW, 8);
    DrawTextAt(lineX, lineY - 1, lineText);
    PopFont();
  }
};

TEST_F(TransportWindowPaintTest, BeforeAnyInputTheActivityLinesReadNoInAndNoOut) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(ShownReceivedEvent().Empty());
  ASSERT_TRUE(ShownSentEvent().Empty());
  const TransportBox b = TransportWindowLayout().Of(F::kActivity);
  ASSERT_TRUE(b.shown);
  lineX = b.x + 1;
  lineW = std::min(b.w - 2, 10 * static_cast<int>(FontMetricsOf(100).charWidth) + 9);
  struct Case {
    int y;  // the line's top
    const char* shown;
    const char* other;
  };
  const Case cases[] = {{b.y + 2, "No In", "No Out"}, {b.y + 2 + 8, "No Out", "No In"}};
  // What the window painted, both lines read before anything is drawn
  // over them (a line's text reaches into the line below).
  std::vector<host::COLORREF> paintedLines[2];
  for (int i = 0; i < 2; ++i) paintedLines[i] = Pixels(r, lineX, cases[i].y, lineW, 8);
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    lineY = c.y;
    const std::vector<host::COLORREF>& painted = paintedLines[i];
    // The same text drawn again over the line leaves the same pixels; the
    // other line's text does not.
    lineText = c.other;
    CallWindowHandler(r, &DrawLineText);
    EXPECT_NE(Pixels(r, lineX, lineY, lineW, 8), painted) << c.shown;
    lineText = c.shown;
    CallWindowHandler(r, &DrawLineText);
    EXPECT_EQ(Pixels(r, lineX, lineY, lineW, 8), painted) << c.shown;
  }
}

TEST_F(TransportWindowPaintTest, EachNoticeAsksForExactlyTheBoxesOfItsRow) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  struct Case {
    NoticeCode code;
    std::vector<F> fields;  // those the window's layout shows count
  };
  const Case cases[] = {
      {CN_TEMPO, {F::kTempo}},
      {CN_RECORD_AREA, {F::kFreeEvents}},
      {CN_SIGNATURE_FIELD, {F::kNumerator, F::kDenominator, F::kDivision}},
      {CN_POSITION, {F::kSmpteTime, F::kBarPosition, F::kPositionSlider}},
      {CN_MIDI_ACTIVITY, {F::kActivity}},
      {CN_LOCATORS,
       {F::kLeftLocator, F::kRightLocator, F::kLeftLocatorButton, F::kRightLocatorButton, F::kPunchIn, F::kPunchOut}},
      {CN_EVENTS, {}},
  };
  const TransportLayout& l = TransportWindowLayout();
  for (const Case& c : cases) {
    host::automation::RunUntilIdle();
    host::RECT before{};
    ASSERT_FALSE(host::GetUpdateRect(r->window, &before, host::FALSE)) << "painted through";
    host::RECT want{10000, 10000, -1, -1};
    int shown = 0;
    for (F f : c.fields) {
      const TransportBox& b = l.Of(f);
      if (!b.shown) continue;
      ++shown;
      want = host::RECT{std::min<int>(want.left, b.x), std::min<int>(want.top, b.y),
                        std::max<int>(want.right, b.x + b.w), std::max<int>(want.bottom, b.y + b.h)};
    }
    if (!c.fields.empty()) { ASSERT_GT(shown, 0) << c.code; }
    Dispatch(c.code);
    ProcessTransportJobs();
    NoticeRef(DispatchBuffer()).setCode(CN_END);
    host::RECT got{};
    const bool any = host::GetUpdateRect(r->window, &got, host::FALSE);
    EXPECT_EQ(any, shown > 0) << c.code;
    if (!any) continue;
    EXPECT_EQ(got.left, want.left) << c.code;
    EXPECT_EQ(got.top, want.top) << c.code;
    EXPECT_EQ(got.right, want.right) << c.code;
    EXPECT_EQ(got.bottom, want.bottom) << c.code;
  }
}

TEST_F(TransportWindowPaintTest, APopupOpensUnderItsFieldUnlessItWouldLeaveTheWorkArea) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  struct Case {
    F field;
    int entries;
  };
  const Case cases[] = {
      {F::kRecord, 5},
      {F::kClickPlay, 2},
      {F::kSync, static_cast<int>(SyncPopupEntries().size())},
  };
  for (const Case& c : cases) {
    const TransportBox b = TransportWindowLayout().Of(c.field);
    ASSERT_TRUE(b.shown) << static_cast<int>(c.field);
    EXPECT_EQ(TransportPopupEntries(c.field), c.entries);
    host::POINT corner{b.x, b.y};
    host::ClientToScreen(r->window, &corner);
    const int fieldBottom = corner.y + b.h, height = 16 * c.entries + 20;
    // A work area reaching far below the field, then one ending 10 pixels
    // below it.
    for (int room : {height + 300, 10}) {
      const host::RECT screen{0, 0, 4000, fieldBottom + room + 50};
      host::SetVirtualMonitors({host::VirtualMonitor{screen, host::RECT{0, 0, 4000, fieldBottom + room}, true}});
      const PopupOrigin at = TransportPopupClientOrigin(r, b, c.entries);
      EXPECT_EQ(at.x, b.x) << "at the field's left edge";
      if (room > height) {
        EXPECT_EQ(at.y, b.y + b.h) << static_cast<int>(c.field) << ": right under the field";
      } else {
        EXPECT_EQ(at.y + (corner.y - b.y) + height, fieldBottom + room)
            << static_cast<int>(c.field) << ": moved up to end on the work area's bottom";
        EXPECT_LT(at.y, b.y + b.h);
      }
    }
  }
  EXPECT_EQ(TransportPopupEntries(F::kTempo), 0) << "a field without popup";
}

// The song's name goes beside the song icon; a song without a sound root
// folder (a new song has none yet, a loaded one may give an index outside
// its list) paints the window with an empty name.
TEST_F(TransportWindowPaintTest, ASongWithoutASoundRootFolderPaintsNoName) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  const TransportBox name = TransportWindowLayout().songName;
  ASSERT_TRUE(name.shown);
  auto repaint = [&] {
    host::InvalidateRect(r->window, nullptr, host::FALSE);
    host::UpdateWindow(r->window);
  };
  auto nameInk = [&] { return InkOf(Pixels(r, name.x, name.y, name.w, name.h)); };
  repaint();
  ASSERT_GT(nameInk(), 0) << "the song's own root folder is named";
  SongHeaderRef header(song);
  const int32_t root = header.RootFolder();
  for (int32_t index : {int32_t{0x7FFFFFF0}, int32_t{-4}, root + 2}) {
    header.SetRootFolder(index);
    repaint();
    EXPECT_EQ(nameInk(), 0) << "root folder index " << index;
  }
  header.SetRootFolder(root);
  // A song just made, before it has a root folder, shown as the active song.
  SongPtr bare = MakeSongBlock(kBlockSize);
  {
    CurrentSongScope scope(bare);
    NewSong();
  }
  ASSERT_TRUE(IsSong(bare));
  ASSERT_EQ(GetSongItem(bare, kSequenceList, SongHeaderRef(bare).RootFolder()), 0u);
  SetPlayingSong(0);
  SetActiveSong(bare);
  repaint();
  EXPECT_EQ(nameInk(), 0);
  SetActiveSong(song);
  repaint();
  EXPECT_GT(nameInk(), 0) << "the window follows the song shown again";
}

}  // namespace
}  // namespace orvandel
