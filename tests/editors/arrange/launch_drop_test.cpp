// Where a drag of Launches drops: the dragged window's folder, another
// window's folder of the same song, a Launch that plays a folder, a window
// of another song, and the circular case (a folder dropped into itself or
// into a folder inside it).  One table: the target chosen, the info line's
// label, the song change, the undo name, the alert, and undo giving the
// changed folders back byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editors/arrange/drag_targets.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "song/arrangement_compile.h"
#include "song/clipboard.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_tables.h"
#include "song/undo.h"
#include "tests/editors/arrange/launch_box_support.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing {
namespace {

enum class Drop { kSameWindow, kOtherWindow, kFolderLaunch, kOtherSong, kCircularSelf, kCircularInside, kCopyOtherWindow, kCopyFolderLaunch };

struct DropCase {
  const char* name;
  Drop drop;
  bool copy;
  const char* label;  // the info line's label
  const char* undo;   // "" when nothing changes
  bool alert;         // the put-into-itself alert
};

const DropCase kDropCases[] = {
    {"SameWindow", Drop::kSameWindow, false, "Move Objects", "Drag", false},
    {"OtherWindowSameSong", Drop::kOtherWindow, false, "Move Objects", "Drag", false},
    {"CopyIntoOtherWindow", Drop::kCopyOtherWindow, true, "Copy Objects", "Copy and Drag", false},
    {"IntoAFolderLaunch", Drop::kFolderLaunch, false, "Put into   ", "Drag", false},
    {"CopyIntoAFolderLaunch", Drop::kCopyFolderLaunch, true, "Put into   ", "Copy and Drag", false},
    {"OtherSong", Drop::kOtherSong, false, "Move Objects", "Copy and Drag", false},
    {"CircularIntoItself", Drop::kCircularSelf, false, "CIRCULAR!   ", "", true},
    {"CircularIntoAFolderInside", Drop::kCircularInside, false, "CIRCULAR!   ", "", true},
};

class LaunchDropTest : public ArrangeDrawingTest, public ::testing::WithParamInterface<DropCase> {
 protected:
  void SetUp() override {
    ArrangeDrawingTest::SetUp();
    ResetUndoForTesting();
    Preferences().SetUndoUnasked(true);
    alerts().clear();
    SetAlertObserver(&Record);
    root = SongHeaderRef(song).RootFolder();
    // The window's folder plays in the root; it holds a (selected), b, the
    // folder F (selected, holding the folder G) and, at bar 2, the folder T
    // that nothing selected plays.
    ASSERT_NE(CreateSeqOnTrack(root, kOrigin, folder, 1, false), 0u);
    a = Place(1, 3, 2, "A", 5);
    b = Place(2, 3, 2, "B", 6);
    f = NewFolderOn(folder, 3, 6, "F");
    g = NewFolderOn(f, 1, 1, "G");
    t = NewFolderOn(folder, 4, 2, "T");
    other = NewFolderOn(root, 2, 1, "Other");
    CompileArrangement();
    DeselectSeq(folder, false);
    SetCellSelected(LaunchOf(a), true);
    SetCellSelected(LaunchOf(f), true);
  }
  void TearDown() override {
    ResetClipboardForTesting();
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
    SetCurrentSong(song);
    if (song2Handle) DisposeHandle(song2Handle);
    ArrangeDrawingTest::TearDown();
  }
  static std::vector<std::string>& alerts() {
    static std::vector<std::string> list;
    return list;
  }
  static int Record(int defaultButton, const std::string& text) {
    alerts().push_back(text);
    return defaultButton;
  }
  // A folder with two tracks played by a Launch of `in` at a bar.
  int32_t NewFolderOn(int32_t in, int track, int bar, const char* name) {
    Ptr32 launch = CreateSeqOnTrack(in, StoredAt(bar), -1, track, false);
    EXPECT_NE(launch, 0u);
    const int32_t seq = LaunchRef(launch).Sequence();
    SequenceRef s(GetSeqPtr(seq));
    s.SetFlags(s.Flags() | kSeqFlagFolder);
    s.SetLength(2 * kBar);
    s.SetMarkedName(' ', name);
    for (int i = 0; i < 2; ++i) EXPECT_GT(InsertTrack(seq, -1, 64), 0);
    return seq;
  }
  // A second song with a folder of four tracks.
  int32_t MakeSecondSong() {
    song2Handle = NewHandleClear(kSongBytes);
    HLock(song2Handle);
    song2 = HandleData(song2Handle);
    SongHeaderRef(song2).SetBlockEnd(song2 + kSongBytes - kBlockEndGap);
    SetCurrentSong(song2);
    InitNewSongInBlock();
    const int32_t root2 = SongHeaderRef(song2).RootFolder();
    for (int i = 0; i < 4; ++i) EXPECT_GT(InsertTrack(root2, -1, 64), 0);
    SetCurrentSong(song);
    return root2;
  }
  // The events of a sequence with, for each Launch, the name, length and
  // contents of what it plays, a few levels down (the copied-from word left
  // out: a deep copy such as the undo restore sets it by design).
  static std::vector<uint8_t> Contents(int32_t seq, int depth = 0) {
    std::vector<uint8_t> out;
    auto put = [&out](int32_t v, int n) {
      for (int k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    Ptr32 list = SeqEvents(seq);
    if (!list) return out;
    const CellSpan span = ListSpan(list);
    for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
      LaunchRef l = LaunchRef::IfLaunch(e);
      if (!l) {
        const uint8_t* p = host::HostPtr(e);
        out.insert(out.end(), p, p + 6 * CountEventCellsIn(span, e));
        continue;
      }
      put(static_cast<int32_t>(CellWord(e)), 4);
      put(CellData(e), 2);
      put(l.TrackWord(), 2);
      Ptr32 header = GetSeqPtr(l.Sequence());
      if (!header) continue;
      const std::string name = SequenceRef(header).Name();
      out.insert(out.end(), name.begin(), name.end());
      put(SequenceRef(header).Length(), 4);
      const std::vector<uint8_t> inner = depth < 4 ? Contents(l.Sequence(), depth + 1) : std::vector<uint8_t>{};
      out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
  }
  static std::string Describe(int32_t seq) {
    std::string out;
    Ptr32 list = SeqEvents(seq);
    const CellSpan span = ListSpan(list);
    for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
      LaunchRef l = LaunchRef::IfLaunch(e);
      out += "[" + std::to_string(CellWord(e)) + " " + std::to_string(CellData(e)) + " seq " + std::to_string(l ? l.Sequence() : -1) + "]";
    }
    return out;
  }
  // The Launch in `in` that plays a sequence named `name`, 0 for none.
  static Ptr32 LaunchNamed(int32_t in, const char* name) {
    Ptr32 list = SeqEvents(in);
    if (!list) return 0;
    const CellSpan span = ListSpan(list);
    for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
      LaunchRef l = LaunchRef::IfLaunch(e);
      if (l && GetSeqPtr(l.Sequence()) && SequenceRef(GetSeqPtr(l.Sequence())).Name().substr(1) == name) return e;
    }
    return 0;
  }

  int32_t root = -1, a = -1, b = -1, f = -1, g = -1, t = -1, other = -1;
  Handle song2Handle = 0;
  SongPtr song2 = 0;
};

TEST_P(LaunchDropTest, ADropGoesToItsTargetWithUndo) {
  const DropCase& dc = GetParam();
  const int32_t aAt = PositionOfWord(CellWord(LaunchOf(a)));
  const int32_t aStart = GetSeqStart(a);
  int32_t root2 = -1;
  if (dc.drop == Drop::kOtherSong) root2 = MakeSecondSong();
  // The window under the mouse.
  int32_t shown = folder;
  switch (dc.drop) {
    case Drop::kOtherWindow:
    case Drop::kCopyOtherWindow: shown = other; break;
    case Drop::kOtherSong: shown = root2; break;
    case Drop::kCircularSelf: shown = f; break;
    case Drop::kCircularInside: shown = g; break;
    default: break;
  }
  TestEditorWindow under(static_cast<int16_t>(shown), WT_ARRANGE);
  const bool folderLaunch = dc.drop == Drop::kFolderLaunch || dc.drop == Drop::kCopyFolderLaunch;
  const bool underOther = dc.drop != Drop::kSameWindow && !folderLaunch;
  DragTarget target = ChooseDragTarget(window_->address(), song, folder, false, underOther ? under.address() : 0,
                                       dc.drop == Drop::kOtherSong ? song2 : song);
  // A bar later, on the row of T's Launch for the folder case.
  const int32_t track = folderLaunch ? 4 : 1;
  if (target.window == window_->address()) TakeFolderLaunchTarget(target, folder, StoredAt(2) + kBar / 2, track);
  EXPECT_STREQ(DragInfoLabel(target, dc.copy), dc.label);
  EXPECT_EQ(target.circular, dc.alert);

  // What must stay as it was, and what undo must give back.
  const std::vector<uint8_t> sourceBefore = Contents(folder);
  SetCurrentSong(target.song);
  const std::vector<uint8_t> targetBefore = Contents(target.sequence);
  SetCurrentSong(song);
  ASSERT_EQ(CopyToClipboard(kClipEvents, folder), 0);
  const Handle clip = ClipboardImageHandle();
  const int clipKind = ClipboardKind();

  LaunchDrop drop;
  drop.song = song;
  drop.source = folder;
  drop.target = target;
  drop.timeDelta = kBar / 256;
  drop.rowDelta = 1;
  drop.copy = dc.copy;
  const int32_t moved = ApplyLaunchDrop(drop);
  EXPECT_EQ(ClipboardImageHandle(), clip) << "the user's clipboard stays";
  EXPECT_EQ(ClipboardKind(), clipKind);
  EXPECT_STREQ(GetUndoName(), dc.undo);
  EXPECT_EQ(!alerts().empty() && alerts().back() == "[3][An Object cannot be put|into itself!][Abort]", dc.alert);
  if (dc.alert) {
    EXPECT_EQ(moved, -1);
    EXPECT_EQ(Contents(folder), sourceBefore) << "nothing changes";
    return;
  }
  ASSERT_EQ(moved, target.sequence);
  switch (dc.drop) {
    case Drop::kSameWindow: {
      EXPECT_EQ(PositionOfWord(CellWord(LaunchOf(a))), aAt + kBar);
      EXPECT_EQ(LaunchRef(LaunchOf(a)).Track(), 2);
      break;
    }
    case Drop::kOtherWindow:
    case Drop::kCopyOtherWindow: {
      EXPECT_EQ(LaunchOf(a) != 0, dc.copy) << "moved out, or the original stays with Ctrl";
      Ptr32 there = LaunchNamed(other, "A");
      ASSERT_NE(there, 0u);
      EXPECT_EQ(LaunchRef(there).Track(), 2);
      EXPECT_EQ(LaunchNamed(other, "F") != 0, true);
      EXPECT_EQ(LaunchNamed(other, "B"), 0u) << "not selected";
      if (!dc.copy) {
        EXPECT_EQ(LaunchRef(there).Sequence(), a) << "the same sequence moved";
      } else {
        EXPECT_NE(LaunchRef(there).Sequence(), a) << "a copy of its own";
      }
      break;
    }
    case Drop::kFolderLaunch:
    case Drop::kCopyFolderLaunch: {
      EXPECT_EQ(target.sequence, t);
      EXPECT_EQ(LaunchOf(a) != 0, dc.copy) << "moved out, or the original stays with Ctrl";
      Ptr32 there = LaunchNamed(t, "A");
      ASSERT_NE(there, 0u);
      EXPECT_EQ(LaunchRef(there).Track(), 1) << "the tracks stay";
      CompileArrangement();
      EXPECT_EQ(GetSeqStart(LaunchRef(there).Sequence()), aStart + kBar) << "its song time plus the drag";
      if (dc.copy) {
        EXPECT_NE(LaunchRef(there).Sequence(), a) << "a copy of its own";
      }
      break;
    }
    case Drop::kOtherSong: {
      EXPECT_EQ(CurrentSong(), song2);
      Ptr32 there = LaunchNamed(root2, "A");
      ASSERT_NE(there, 0u);
      EXPECT_TRUE(IsCellSelected(there));
      EXPECT_EQ(LaunchRef(there).Track(), 2);
      EXPECT_NE(LaunchNamed(root2, "F"), 0u);
      SetCurrentSong(song);
      EXPECT_EQ(Contents(folder), sourceBefore) << "the source stays";
      SetCurrentSong(song2);
      break;
    }
    default: break;
  }
  DoUndo();
  EXPECT_EQ(Contents(target.sequence), targetBefore);
  SetCurrentSong(song);
  EXPECT_EQ(Contents(folder), sourceBefore) << Describe(folder);
}

INSTANTIATE_TEST_SUITE_P(Drops, LaunchDropTest, ::testing::ValuesIn(kDropCases),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// Notes never go onto a folder; a window of a type that takes no drop, or
// one that shows no single sequence, leaves the dragged window's own.
TEST_F(LaunchDropTest, RefusedTargetsLeaveTheDraggedWindow) {
  struct Case {
    uint16_t type;
    bool notes;
  };
  const Case cases[] = {
      {WT_ARRANGE, true},     // notes onto a folder
      {WT_EVENT_LIST, false}, // takes no drop
      {WT_TRANSPORT, false},  // shows no sequence
  };
  for (const Case& c : cases) {
    TestEditorWindow under(static_cast<int16_t>(other), c.type);
    const DragTarget target = ChooseDragTarget(window_->address(), song, folder, c.notes, under.address(), song);
    EXPECT_EQ(target.window, window_->address()) << c.type;
    EXPECT_EQ(target.sequence, folder) << c.type;
    EXPECT_FALSE(target.circular);
  }
  // A Launch under the mouse that is selected, or plays no folder, is no
  // folder target.
  DragTarget target = ChooseDragTarget(window_->address(), song, folder, false, 0, 0);
  EXPECT_FALSE(TakeFolderLaunchTarget(target, folder, StoredAt(6) + kBar / 2, 3)) << "F is selected";
  EXPECT_FALSE(TakeFolderLaunchTarget(target, folder, StoredAt(3) + kBar / 2, 2)) << "B plays no folder";
  EXPECT_FALSE(TakeFolderLaunchTarget(target, folder, StoredAt(4) + kBar / 2, 4)) << "past T's end";
  EXPECT_EQ(target.sequence, folder);
}

}  // namespace
}  // namespace orvandel::testing
