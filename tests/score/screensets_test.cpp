// Screensets: a song's windows saved into its window layouts before it is
// written and reopened from them when it is opened or its screenset is
// restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/song_activation.h"
#include "host/automation.h"
#include "host/user/activation.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/child_windows.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/screensets.h"
#include "platform/window_layouts.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "tests/platform/document_windows_fixture.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/song_file_support.h"

namespace orvandel::testing {
namespace {

class ScreensetsTest : public DocumentWindowsFixture {
 protected:
  static std::vector<uint16_t> SortedTypes() {
    std::vector<uint16_t> out;
    for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
      EditorWindowPtr w = FindEditorWindow(r);
      out.push_back(w ? EditorWindowRef(w).Type() : uint16_t{0});
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The client rectangle in MDI client coordinates (screen coordinates for
  // a floating window).
  static host::RECT ClientBox(WindowRecord* r) {
    host::RECT c{};
    host::GetClientRect(r->window, &c);
    host::POINT p{0, 0};
    host::ClientToScreen(r->window, &p);
    if (IsMdiChildWindow(r)) host::ScreenToClient(MdiClientWindow(), &p);
    return host::RECT{p.x, p.y, p.x + c.right, p.y + c.bottom};
  }
  // Every sound layout item of a song's screenset: (order, type).
  static std::vector<std::pair<int, uint16_t>> Items(SongPtr s, int screenset) {
    std::vector<std::pair<int, uint16_t>> out;
    for (int32_t n = 0; SongListSlot(s, kWindowLayoutList, n); n += 4) {
      WindowLayoutRef item(WindowLayoutItem(s, n));
      if (item && item.Screenset() == screenset) out.emplace_back(item.Order(), item.Type());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // A layout item made by hand in the current song.
  static WindowLayoutRef MakeItem(uint16_t type, int screenset, int order, uint8_t format) {
    Ptr32 slot = NewWindowLayoutItem();
    EXPECT_NE(slot, 0u);
    WindowLayoutRef item(ListSlotRef(slot).Item());
    item.SetType(type);
    item.SetScreenset(static_cast<int16_t>(screenset));
    item.SetKind(kWindowLayoutKind);
    item.SetOrder(order);
    item.SetFormat(format);
    item.SetBox(30, 40, 300, 200);
    return item;
  }
};

TEST_F(ScreensetsTest, ASavedSongReopensItsWindowsInPlaceTheFirstSavedInFront) {
  DocumentFileSpec spec = SongFile("Windows.ZSG");
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(OpenWindowOfType(WT_SCORE, -1), nullptr);
  ASSERT_NE(OpenWindowOfType(WT_TEMPO_LIST, -1), nullptr);
  // Each window goes to a place of its own; the arrange is scrolled and
  // zoomed; the score ends in front.
  struct Place {
    uint16_t type;
    int x, y, width, height;
  };
  const Place places[] = {
      {WT_ARRANGE, 40, 20, 700, 420},
      {WT_SCORE, 200, 260, 520, 300},
      {WT_TEMPO_LIST, 600, 90, 400, 380},
      {WT_TRANSPORT, 300, 700, 260, 90},
  };
  std::map<uint16_t, host::RECT> saved;
  for (const Place& p : places) {
    WindowRecord* r = WindowOf(p.type);
    ASSERT_NE(r, nullptr) << p.type;
    host::MoveWindow(r->window, p.x, p.y, p.width, p.height, host::TRUE);
  }
  host::automation::RunUntilIdle();
  EditorWindowRef arrange(FindEditorWindow(WindowOf(WT_ARRANGE)));
  arrange.SetScrollX(960);
  arrange.SetScrollY(48);
  arrange.SetZoomH(7);
  BringWindowToFront(WindowOf(WT_SCORE));
  host::automation::RunUntilIdle();
  ASSERT_EQ(FrontWindow(), WindowOf(WT_SCORE));
  for (const Place& p : places) saved[p.type] = ClientBox(WindowOf(p.type));

  doc->changed = 1;
  ASSERT_EQ(SaveDocument(doc, kSavePlain), 0);
  CloseDocument(doc);
  ASSERT_TRUE(SortedTypes().empty());

  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  host::automation::RunUntilIdle();
  EXPECT_EQ(SortedTypes(), (std::vector<uint16_t>{WT_TRANSPORT, WT_TEMPO_LIST, WT_SCORE, WT_ARRANGE}));
  for (const Place& p : places) {
    WindowRecord* r = WindowOf(p.type);
    ASSERT_NE(r, nullptr) << p.type;
    host::RECT box = ClientBox(r);
    EXPECT_EQ(box.left, saved[p.type].left) << p.type;
    EXPECT_EQ(box.top, saved[p.type].top) << p.type;
    EXPECT_EQ(box.right, saved[p.type].right) << p.type;
    EXPECT_EQ(box.bottom, saved[p.type].bottom) << p.type;
  }
  EXPECT_EQ(FrontWindow(), WindowOf(WT_SCORE)) << "the window in front when saved is in front again";
  EditorWindowRef reopened(FindEditorWindow(WindowOf(WT_ARRANGE)));
  EXPECT_EQ(reopened.ScrollX(), 960);
  EXPECT_EQ(reopened.ScrollY(), 48);
  EXPECT_EQ(reopened.ZoomH(), 7);
  // The saved song holds one item per window and the frame's last.
  SongPtr loaded = HandleData(ActiveDocument()->songHandle);
  std::vector<std::pair<int, uint16_t>> items = Items(loaded, 1);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items.back(), (std::pair<int, uint16_t>{4, kFrameLayoutType}));
  EXPECT_EQ(ScreensetLocked(), false);
}

TEST_F(ScreensetsTest, OnlyTheSavedSongsWindowsAndThoseWithoutDocumentAreSaved) {
  ASSERT_EQ(NewSongCommand(true), 0);
  Document* first = ActiveDocument();
  Document* second = nullptr;
  ASSERT_EQ(NewDocument(&second), 0);
  ASSERT_EQ(FinishOpenDocument(second, false, 0), 0);
  ASSERT_NE(OpenWindowOfType(WT_SCORE, -1), nullptr);
  // The first song is active again, but the second one is saved.
  ActivateDocument(first);
  SongPtr secondSong = DocSong(second);
  SetCurrentSong(secondSong);
  SaveScreenset();
  std::vector<std::pair<int, uint16_t>> items = Items(secondSong, SongHeaderRef(secondSong).Screenset());
  std::vector<uint16_t> types;
  for (const auto& [order, type] : items) types.push_back(type);
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<uint16_t>{WT_TRANSPORT, WT_SCORE, WT_ARRANGE, kFrameLayoutType}));
  // Its arrange item is the second song's arrange, not the first's.
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    EditorWindowPtr w = FindEditorWindow(r);
    if (!w || EditorWindowRef(w).Type() != WT_ARRANGE) continue;
    WindowLayoutRef item(WindowLayoutItem(secondSong, EditorWindowRef(w).LayoutSlot()));
    EXPECT_EQ(static_cast<bool>(item) && item.Type() == WT_ARRANGE, r->document == second)
        << "only the second song's arrange names an item of it";
  }
  EXPECT_TRUE(Items(DocSong(first), 1).empty()) << "the first song was not saved";
}

TEST_F(ScreensetsTest, ASaveReplacesTheScreensetsItemsUnlessItIsLocked) {
  ASSERT_EQ(NewSongCommand(true), 0);
  SongPtr s = CurrentSong();
  // An item of another screenset stays through every save.
  MakeItem(WT_SCORE, 2, 0, 1);
  SaveScreenset();
  const auto firstSave = Items(s, 1);
  ASSERT_EQ(firstSave.size(), 3u) << "transport, arrange, frame";
  SaveScreenset();
  EXPECT_EQ(Items(s, 1), firstSave) << "the old items went";
  EXPECT_EQ(Items(s, 2).size(), 1u);
  // Locked: the lock goes into the order-0 item and nothing else changes.
  ASSERT_NE(OpenWindowOfType(WT_SCORE, -1), nullptr);
  SetScreensetLocked(true);
  SaveScreenset();
  EXPECT_EQ(Items(s, 1), firstSave);
  WindowLayoutRef head(FindStoredWindowLayout(-1, 1, kWindowLayoutKind, 0));
  ASSERT_TRUE(head);
  EXPECT_EQ(head.LockByte() & kScreensetLockedBit, kScreensetLockedBit);
  // Reading the lock of a screenset: set from its order-0 item, cleared
  // without one; the answer says whether the flag changed.
  ResetScreensetStateFlag();
  EXPECT_TRUE(ReadScreensetLock(1));
  EXPECT_TRUE(ScreensetLocked());
  EXPECT_FALSE(ReadScreensetLock(1));
  EXPECT_TRUE(ReadScreensetLock(5));
  EXPECT_FALSE(ScreensetLocked());
  // Unlocked again, the score is saved too.
  SaveScreenset();
  EXPECT_EQ(Items(s, 1).size(), 4u);
}

TEST_F(ScreensetsTest, ASaveThatRunsOutOfMemoryKeepsTheOldItems) {
  ASSERT_EQ(NewSongCommand(true), 0);
  SongPtr s = CurrentSong();
  SaveScreenset();
  const auto firstSave = Items(s, 1);
  ASSERT_EQ(firstSave.size(), 3u);
  ASSERT_NE(OpenWindowOfType(WT_SCORE, -1), nullptr);
  // Room for one more item, not for two.
  SongHeaderRef header(s);
  const uint32_t blockEnd = header.BlockEnd();
  header.SetBlockEnd(RecvecOf(s) + kInsertHeadroom + 200);
  alerts().clear();
  SaveScreenset();
  header.SetBlockEnd(blockEnd);
  EXPECT_EQ(std::count(alerts().begin(), alerts().end(), std::string(kNoMemoryForLayoutAlert)), 1);
  EXPECT_EQ(Items(s, 1), firstSave) << "the new items went, the old ones stayed";
  // With memory the same save goes through.
  alerts().clear();
  SaveScreenset();
  EXPECT_EQ(Items(s, 1).size(), 4u);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(ScreensetsTest, TheFrameItemAndTypesWithoutTemplateNeverOpenWindows) {
  ASSERT_EQ(NewSongCommand(true), 0);
  struct Case {
    const char* what;
    uint16_t type;
    uint8_t format;
  };
  const Case bad[] = {
      {"the frame's item", kFrameLayoutType, 1},
      {"the frame's item without format byte (type & 0x1F would be 31)", kFrameLayoutType, 0},
      {"a type without template", 3, 1},
      {"an index above the table", 40, 1},
      {"a type never reopened", 4117, 1},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    for (int32_t n = 0; SongListSlot(CurrentSong(), kWindowLayoutList, n); n += 4) {
      if (WindowLayoutItem(CurrentSong(), n)) seqdelete(kWindowLayoutList, n);
    }
    MakeItem(c.type, 1, 0, c.format);
    EXPECT_EQ(RestoreLayoutWindow(0), 0);
    alerts().clear();
    // With nothing else stored, screenset 1 gets its defaults.
    EXPECT_EQ(RestoreScreenset(1), 4) << "the transport counts 3";
    EXPECT_EQ(SortedTypes(), (std::vector<uint16_t>{WT_TRANSPORT, WT_ARRANGE}));
    EXPECT_TRUE(alerts().empty());
  }
  // A sound item beside them opens alone, and an item written before the
  // format byte names its type by the template index.
  MakeItem(WT_SCORE & kOldLayoutTypeMask, 1, 1, 0);
  EXPECT_EQ(RestoreScreenset(1), 1);
  EXPECT_EQ(SortedTypes(), (std::vector<uint16_t>{WT_SCORE}));
}

TEST_F(ScreensetsTest, AStoredSequenceThatIsGoneFallsBackToTheRootFolder) {
  ASSERT_EQ(NewSongCommand(true), 0);
  const int32_t rootFolder = SongHeaderRef(CurrentSong()).RootFolder();
  for (int16_t stored : {int16_t{-8}, int16_t{6}, int16_t{4000}}) {
    for (int32_t n = 0; SongListSlot(CurrentSong(), kWindowLayoutList, n); n += 4) {
      if (WindowLayoutItem(CurrentSong(), n)) seqdelete(kWindowLayoutList, n);
    }
    WindowLayoutRef item = MakeItem(WT_SCORE, 1, 0, 1);
    // The sequence travels in the item's copy of the window's bytes 92-151:
    // changed there through a scratch record.
    uint8_t viewBlock[EditorWindowRef::kLayoutViewBlockBytes];
    item.ReadViewBlock(viewBlock);
    TestEditorWindow scratch(0);
    EditorWindowRef(scratch.address()).WriteLayoutViewBlock(viewBlock);
    EditorWindowRef(scratch.address()).SetSequence(stored);
    EditorWindowRef(scratch.address()).ReadLayoutViewBlock(viewBlock);
    item.WriteViewBlock(viewBlock);
    EXPECT_EQ(RestoreScreenset(1), 1) << stored;
    WindowRecord* score = WindowOf(WT_SCORE);
    ASSERT_NE(score, nullptr) << stored;
    EXPECT_EQ(EditorWindowRef(FindEditorWindow(score)).Sequence(), rootFolder) << stored;
    // The template is put back after the window's creation.
    EXPECT_NE(EditorWindowRef(WindowTypeTemplate(WT_SCORE)).BoxX(), 30) << stored;
  }
}

TEST_F(ScreensetsTest, APostedRestoreRunsAsADeferredCall) {
  ASSERT_EQ(NewSongCommand(true), 0);
  ASSERT_NE(OpenWindowOfType(WT_SCORE, -1), nullptr);
  SaveScreenset();
  CloseWindow(WindowOf(WT_SCORE));
  ASSERT_EQ(SortedTypes(), (std::vector<uint16_t>{WT_TRANSPORT, WT_ARRANGE}));
  const int requests = RestoreScreensetRequestCount();
  SetCurrentScreensetNumber(1);
  PostRestoreScreenset();
  EXPECT_EQ(RestoreScreensetRequestCount(), requests + 1);
  EXPECT_EQ(SortedTypes(), (std::vector<uint16_t>{WT_TRANSPORT, WT_ARRANGE})) << "nothing before the call runs";
  RunDeferredCalls();
  EXPECT_EQ(SortedTypes(), (std::vector<uint16_t>{WT_TRANSPORT, WT_SCORE, WT_ARRANGE}));
  EXPECT_FALSE(ScreensetRestoring());
}

}  // namespace
}  // namespace orvandel::testing
