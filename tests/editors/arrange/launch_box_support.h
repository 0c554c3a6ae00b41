// Shared pieces of the Launch box and track list tests: a song with a
// folder of tracks shown in an arrange window, a drawing port on an
// 800 x 440 window, Launches placed by bar, rows drawn and hit-tested
// through a small form whose routine walks the rows.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/draw_flags.h"
#include "editors/common/editor_colors.h"
#include "editors/common/time_axis.h"
#include "forms/form_tree.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/walk_context.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/arrangement_compile.h"
#include "song/edit_lock.h"
#include "song/event_search.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_tables.h"
#include "tests/platform/drawing_test_support.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing {

// Pixels as the window shows them.
inline constexpr host::COLORREF kWhite = 0x00FFFFFF;
inline constexpr host::COLORREF kBlack = 0x00000000;

class ArrangeDrawingTest : public DrawingTest {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 440;
  static constexpr int kZoom = 12;         // 80 ticks a pixel: a 4/4 bar is 48 pixels
  static constexpr int kBarPixels = 48;
  static constexpr int kOriginX = 10;      // bar 1 with no header, list or scroll
  static constexpr int32_t kBar = 3840 << 8;
  static constexpr int32_t kOrigin = 0x870000;  // the song's Launch origin
  static constexpr int kRowsTop = 20;

 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    SetAlertObserver(&Observe);
    InitMemory();
    handle_ = NewHandleClear(kSongBytes);
    HLock(handle_);
    song = HandleData(handle_);
    SongHeaderRef(song).SetBlockEnd(song + kSongBytes - kBlockEndGap);
    SetCurrentSong(song);
    InitNewSongInBlock();
    ASSERT_TRUE(IsSong(song));
    ResetTimeAxisForTesting();
    ResetDrawFlags();
    RowBackgroundPainted() = false;
    DrawnLaunches() = NamedLaunches{};
    ApplyWindowMetrics();
    folder = NewSequence();
    ASSERT_GT(folder, 0);
    SequenceRef(GetSeqPtr(folder)).SetFlags(SequenceRef(GetSeqPtr(folder)).Flags() | kSeqFlagFolder);
    SequenceRef(GetSeqPtr(folder)).SetLength(16 * kBar);
    for (int i = 0; i < 4; ++i) ASSERT_GT(InsertTrack(folder, -1, 64), 0);
    window_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(folder), WT_ARRANGE);
    EditorWindowRef w(window_->address());
    w.SetZoomH(kZoom);
    w.SetWidth(kWidth);
    w.SetHeight(kHeight);
    SetCurrentEditorWindow(window_->address());
    OpenPortWindow(kWidth, kHeight, 32);
    SetClip(0, 0, kWidth, kHeight);
    // Colour 5 dark blue, colour 6 light yellow.
    ColourEntryRef(5).Put(ColourTableEntry{0x2000, 0x4000, 0xC000});
    ColourEntryRef(6).Put(ColourTableEntry{0xF000, 0xF000, 0x8000});
    Preferences().SetColoredNames(false);
  }
  void TearDown() override {
    ClosePortWindow();
    SetCurrentEditorWindow(0);
    window_.reset();
    Preferences().SetColoredNames(false);
    ResetDrawFlags();
    RowBackgroundPainted() = false;
    DrawnLaunches() = NamedLaunches{};
    ResetTimeAxisForTesting();
    WalkEndItemCallback() = nullptr;
    SetCurrentSong(0);
    if (handle_) DisposeHandle(handle_);
    handle_ = 0;
    SetAlertObserver(nullptr);
    DrawingTest::TearDown();
  }
  static int Observe(int defaultButton, const std::string&) { return defaultButton; }

  static void SetClip(int left, int top, int right, int bottom) {
    Walk().clipLeft = left;
    Walk().clipTop = top;
    Walk().clipRight = right;
    Walk().clipBottom = bottom;
  }
  static int BarX(int bar) { return kOriginX + (bar - 1) * kBarPixels; }
  static int32_t StoredAt(int bar) { return kOrigin + (bar - 1) * kBar; }
  int RowY(int row) const { return kRowsTop + (row - 1) * rowHeight; }

  // A new sequence `bars` long named `name` with a colour, placed on a
  // track at a bar; answers the sequence.  Launches are placed in
  // position order by the callers.
  int32_t Place(int track, int bar, int bars, const char* name, int colour) {
    Ptr32 launch = CreateSeqOnTrack(folder, StoredAt(bar), -1, track, false);
    EXPECT_NE(launch, 0u);
    const int32_t seq = LaunchRef(launch).Sequence();
    SequenceRef s(GetSeqPtr(seq));
    s.SetLength(bars * kBar);
    s.SetMarkedName(' ', name);
    s.SetChannelByte(static_cast<uint8_t>(colour));
    return seq;
  }
  // The Launch that plays a sequence in the folder.
  Ptr32 LaunchOf(int32_t seq) { return FindLaunchOfSeq(SeqEvents(folder), seq); }

  // Every row through the walk in drawing mode (DrawSpecEnd as the end-item
  // callback) with the row height and draw flags given.
  void DrawRows(uint16_t flags = kDrawFlagsDefault, int only = -1) {
    ArrangeDrawFlags() = flags;
    WalkContext& walk = Walk();
    walk.drawing = 1;
    walk.mode = WALK_DRAW;
    walk.x = 0;
    walk.w = kWidth;
    walk.h = static_cast<int16_t>(rowHeight);
    WalkEndItemCallback() = DrawSpecEnd;
    ForEachTrackRow(kRowsTop, folder, DrawTrackRow, only);
    WalkEndItemCallback() = nullptr;
    ResetDrawFlags();
  }
  // The item and data a hit walk finds at a point of the rows.
  struct Hit {
    SpecItem* item = nullptr;
    DataPtr data = nullptr;
    int x = 0, w = 0;
  };
  Hit HitAt(int px, int py) {
    static ArrangeDrawingTest* self = nullptr;
    self = this;
    static RoutineContainerItem root{SpecItem{kKindRoutine},
                                     [](SpecItem*, int, int, DataPtr) {
                                       WalkContext& walk = Walk();
                                       walk.x = 0;
                                       walk.w = kWidth;
                                       walk.h = static_cast<int16_t>(self->rowHeight);
                                       ForEachTrackRow(kRowsTop, self->folder, DrawTrackRow, -1);
                                       return 0;
                                     },
                                     nullptr};
    SetCurrentForm(root.spec());
    Walk().drawing = 0;
    Hit hit;
    if (FieldAtPoint(px, py)) {
      hit.item = FieldHit().context.currentItem;
      hit.data = FieldHit().context.fieldData;
      hit.x = FieldHit().context.x;
      hit.w = FieldHit().context.w;
    }
    SetCurrentForm(nullptr);
    return hit;
  }
  // The song block's bytes.
  std::vector<uint8_t> SongBytes() const {
    const uint8_t* p = host::HostPtr(song);
    return std::vector<uint8_t>(p, p + kSongBytes);
  }
  // The pixel a DrawBox style gives at the middle of a box of its own
  // drawn at a free place (the bottom right corner of the window).
  host::COLORREF StylePixel(uint16_t style) {
    DrawBox(kWidth - 40, kHeight - 20, 30, 12, style);
    const host::COLORREF p = Pixel(kWidth - 25, kHeight - 14);
    EraseBox(kWidth - 45, kHeight - 25, 45, 25);
    return p;
  }

  static constexpr uint32_t kSongBytes = 512 * 1024;
  SongPtr song = 0;
  int32_t folder = -1;
  int rowHeight = 21;
  std::unique_ptr<TestEditorWindow> window_;

 private:
  Handle handle_ = 0;
};

}  // namespace orvandel::testing
