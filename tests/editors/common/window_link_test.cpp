// The window link: the exchange of the vertical views, the switch of a
// matrix, hyper or arrange window between a folder and a sequence (the
// song time kept under its pixel, there and back), and the windows and
// switches it declines.
#include "editors/common/window_link.h"

#include <gtest/gtest.h>

#include "editors/common/time_axis.h"
#include "editors/common/window_sequences.h"
#include "forms/editor_frame.h"
#include "platform/arrange_window_record.h"
#include "platform/window_types.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing::window_link_test {
namespace {

struct View {
  int32_t scrollY;
  int zoomV, side, list;
  friend bool operator==(const View&, const View&) = default;
};

class WindowLinkTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    folder = NewSequence();
    ASSERT_GT(folder, 0);
    SequenceRef f(GetSeqPtr(folder));
    f.SetFlags(f.Flags() | kSeqFlagFolder);
    f.SetAbsoluteStart(0x960000);
    seq = NewSequence();
    ASSERT_GT(seq, 0);
    SequenceRef s(GetSeqPtr(seq));
    s.SetParent(folder);
    // Four bars after the folder's start.
    s.SetAbsoluteStart(0x960000 + 4 * 0xF0000);
  }
  static View ViewOf(EditorWindowPtr window) {
    EditorFrameRef w(window);
    return View{w.ScrollY(), w.ZoomV(), w.LeftHeaderWidth(), w.TrackListWidth()};
  }
  static void SetView(EditorWindowPtr window, const View& v) {
    EditorFrameRef w(window);
    w.SetScrollY(v.scrollY);
    w.SetZoomV(static_cast<uint8_t>(v.zoomV));
    w.SetLeftHeaderWidth(static_cast<int16_t>(v.side));
    w.SetTrackListWidth(static_cast<int16_t>(v.list));
  }
  static void SetSaved(EditorWindowPtr window, const View& v) {
    ArrangeWindowRef a(window);
    a.SetSecondScrollY(static_cast<int16_t>(v.scrollY));
    a.SetSecondZoomV(static_cast<int16_t>(v.zoomV));
    a.SetSecondSideColumn(static_cast<int16_t>(v.side));
    a.SetSecondTrackList(static_cast<int16_t>(v.list));
  }
  static View SavedOf(EditorWindowPtr window) {
    ArrangeWindowRef a(window);
    return View{a.SecondScrollY(), a.SecondZoomV(), a.SecondSideColumn(), a.SecondTrackList()};
  }
  // The window x at which a song position stands: left of it the side
  // column and the track list, then the ticks from the shown sequence's
  // start at the zoom's scale, less the scroll.
  static int64_t PixelOf(EditorWindowPtr window, int32_t position) {
    EditorFrameRef w(window);
    const int32_t start = SequenceRef(GetSeqPtr(w.Sequence())).AbsoluteStart();
    return int64_t{w.LeftHeaderWidth()} + w.TrackListWidth() +
           (int64_t{position} - start) / 256 / TicksPerPixel(w.ZoomH()) - w.ScrollX();
  }
  int32_t folder = -1, seq = -1;
};

TEST_F(WindowLinkTest, SwapViewGeometryExchangesTheTwoViewsAndForgetsTheHeight) {
  TestEditorWindow window(static_cast<int16_t>(folder), WT_ARRANGE);
  const View shown{120, 14, 96, 152};
  const View saved{0, 8, 70, 40};
  SetView(window.address(), shown);
  SetSaved(window.address(), saved);
  EditorWindowRef(window.address()).SetCachedHeight(999);
  SwapViewGeometry(window.address());
  EXPECT_EQ(ViewOf(window.address()), saved);
  EXPECT_EQ(SavedOf(window.address()), shown);
  EXPECT_EQ(EditorWindowRef(window.address()).CachedHeight(), 0u);
  SwapViewGeometry(window.address());
  EXPECT_EQ(ViewOf(window.address()), shown);
  EXPECT_EQ(SavedOf(window.address()), saved);
}

TEST_F(WindowLinkTest, AScrollBeyondTheSavedFieldIsHeldInIt) {
  TestEditorWindow window(static_cast<int16_t>(folder), WT_ARRANGE);
  SetView(window.address(), View{100000, 14, 96, 152});
  SetSaved(window.address(), View{10, 8, 70, 40});
  SwapViewGeometry(window.address());
  EXPECT_EQ(SavedOf(window.address()).scrollY, 32767);
  EXPECT_EQ(ViewOf(window.address()).scrollY, 10);
}

TEST_F(WindowLinkTest, OnlyTheThreeTypesSwitchBetweenAFolderAndASequence) {
  const int32_t second = NewSequence();
  ASSERT_GT(second, 0);
  const int32_t otherFolder = NewSequence();
  SequenceRef of(GetSeqPtr(otherFolder));
  of.SetFlags(of.Flags() | kSeqFlagFolder);
  struct Case {
    const char* what;
    uint16_t type;
    bool showsFolder;
    int32_t target;  // 0: the sequence, 1: a second sequence, 2: another folder, 3: none
    int answer;
  };
  const Case cases[] = {
      {"matrix, folder to sequence", WT_MATRIX, true, 0, 1},
      {"hyper, folder to sequence", WT_HYPER, true, 0, 1},
      {"arrange, folder to sequence", WT_ARRANGE, true, 0, 1},
      {"arrange, sequence back to folder", WT_ARRANGE, false, 2, 1},
      {"arrange, folder to folder", WT_ARRANGE, true, 2, 0},
      {"matrix, sequence to sequence", WT_MATRIX, false, 1, 0},
      {"event list", WT_EVENT_LIST, true, 0, 0},
      {"score", WT_SCORE, true, 0, 0},
      {"no such sequence", WT_MATRIX, true, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEditorWindow window(static_cast<int16_t>(c.showsFolder ? folder : seq), c.type);
    const View shown{30, 12, 96, 152};
    const View saved{0, 8, 70, 40};
    SetView(window.address(), shown);
    SetSaved(window.address(), saved);
    const int32_t targets[] = {seq, second, otherFolder, 4000};
    const int32_t before = EditorWindowRef(window.address()).Sequence();
    EXPECT_EQ(LinkWindowToSeq(window.address(), targets[c.target], false), c.answer);
    if (c.answer) {
      EXPECT_EQ(EditorWindowRef(window.address()).Sequence(), targets[c.target]);
      EXPECT_EQ(ViewOf(window.address()), saved);
      EXPECT_EQ(SavedOf(window.address()), shown);
    } else {
      EXPECT_EQ(EditorWindowRef(window.address()).Sequence(), before);
      EXPECT_EQ(ViewOf(window.address()), shown);
      EXPECT_EQ(SavedOf(window.address()), saved);
    }
  }
}

TEST_F(WindowLinkTest, AMatrixSwitchedToASequenceAndBackKeepsTheSongTimeAndItsViews) {
  TestEditorWindow window(static_cast<int16_t>(folder), WT_MATRIX);
  EditorWindowRef w(window.address());
  w.SetZoomH(12);
  w.SetScrollX(500);
  const View shown{64, 12, 96, 152};
  const View saved{0, 8, 70, 40};
  SetView(window.address(), shown);
  SetSaved(window.address(), saved);
  // A position well inside the sequence, on a pixel of both scales.
  const int32_t position = 0x960000 + 6 * 0xF0000;
  const int64_t pixel = PixelOf(window.address(), position);
  ASSERT_EQ(LinkWindowToSeq(window.address(), seq, false), 1);
  EXPECT_NEAR(static_cast<double>(PixelOf(window.address(), position)), static_cast<double>(pixel), 1.0);
  EXPECT_EQ(ViewOf(window.address()), saved);
  ASSERT_EQ(LinkWindowToSeq(window.address(), folder, false), 1);
  EXPECT_EQ(w.Sequence(), folder);
  EXPECT_NEAR(static_cast<double>(PixelOf(window.address(), position)), static_cast<double>(pixel), 1.0);
  EXPECT_EQ(ViewOf(window.address()), shown);
  EXPECT_EQ(SavedOf(window.address()), saved);
}

TEST_F(WindowLinkTest, TheTemplatesRoutinesComeBackAndTheLiveFrameBitsStay) {
  TestEditorWindow window(static_cast<int16_t>(folder), WT_MATRIX);
  EditorWindowRef w(window.address());
  EditorWindowRef t(WindowTypeTemplate(WT_MATRIX));
  ASSERT_TRUE(t.IsRecord());
  w.SetContentRoutine(0x1234);
  w.SetLocalMenuBar(0x5678);
  // Frame bits of the live window (new-window 0x01, local menus 0x10) set,
  // the type's other bits cleared.
  w.SetFrameFlags(0x11);
  RestoreTemplateRoutines(window.address());
  EXPECT_EQ(w.ContentRoutine(), t.ContentRoutine());
  EXPECT_EQ(w.LocalMenuBar(), t.LocalMenuBar());
  EXPECT_EQ(w.FrameFlags(), (t.FrameFlags() & ~0x11u) | 0x11u);
  w.SetFrameFlags(0);
  RestoreTemplateRoutines(window.address());
  EXPECT_EQ(w.FrameFlags(), t.FrameFlags() & ~0x11u);
}

TEST_F(WindowLinkTest, ALinkedWindowFollowingTheSelectionSwitchesThroughTheLink) {
  // An arrange window with an in-place view follows the arrange selection
  // to a sequence: its views are exchanged on the way.
  TestEditorWindow window(static_cast<int16_t>(folder), WT_ARRANGE);
  EditorWindowRef w(window.address());
  w.SetViewWord(1);
  window.SetViewByte(4, kLinkArrangeSelection);
  const View shown{30, 12, 96, 152};
  const View saved{0, 8, 70, 40};
  SetView(window.address(), shown);
  SetSaved(window.address(), saved);
  SongHeaderRef(song).SetLastChosenSequence(static_cast<uint32_t>(seq));
  EXPECT_EQ(LinkToArrangeSelection(window.address()), 1);
  EXPECT_EQ(w.Sequence(), seq);
  EXPECT_EQ(ViewOf(window.address()), saved);
  // An event list following the selection changes sequence without a
  // link switch (its answer is 0 there, the window still follows).
  const int32_t other = NewSequence();
  TestEditorWindow list(static_cast<int16_t>(seq), WT_EVENT_LIST);
  list.SetViewByte(4, kLinkArrangeSelection);
  SongHeaderRef(song).SetLastChosenSequence(static_cast<uint32_t>(other));
  EXPECT_EQ(LinkToArrangeSelection(list.address()), 1);
  EXPECT_EQ(EditorWindowRef(list.address()).Sequence(), other);
}

}  // namespace
}  // namespace orvandel::testing::window_link_test
