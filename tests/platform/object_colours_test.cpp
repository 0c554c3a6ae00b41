// A palette entry given to the front editor window's objects: the arrange
// window colours the sequences of its selected launches (one undo step),
// any other window the song's current environment object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/windows/environment_object_lists.h"
#include "host/user/input.h"
#include "platform/colour_palette.h"
#include "platform/main_loop.h"
#include "platform/window_types.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/song_block.h"
#include "song/undo.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

class ObjectColoursTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
    ResetObjectColoursForTesting();
    ResetUndoForTesting();
    // Three sequences of their own colours, launched from one folder; the
    // first and the last launch are selected.
    for (int i = 0; i < 3; ++i) sequences_[i] = NewSeqWith({});
    folder_ = NewFolder(3);
    const int32_t origin = SongHeaderRef(song).StartOffset();
    for (int i = 0; i < 3; ++i)
      ASSERT_NE(CreateSeqOnTrack(folder_, origin + 0x90000 + i * 0x3C000, sequences_[i], i + 1, false), 0u);
    for (int k = 0; k < 3; ++k) {
      Ptr32 launch = EventAt(folder_, k);
      ASSERT_NE(launch, 0u);
      SequenceRef(GetSeqPtr(LaunchRef(launch).Sequence())).SetChannelByte(kColours[k]);
    }
    for (int k = 0; k < 3; ++k) SetCellSelected(EventAt(folder_, k), k != 1);
    ResetChangeQueue();
  }
  void TearDown() override {
    host::InjectKey(host::VK_RBUTTON, false);
    GetModifierKeys();
    WindowFixture::TearDown();
  }
  // The colour of the sequence the k-th launch of the folder plays.
  int LaunchedColour(int k) {
    Ptr32 launch = EventAt(folder_, k);
    if (!launch) return -1;
    return SequenceRef(GetSeqPtr(LaunchRef(launch).Sequence())).ChannelByte();
  }
  int CountNotices(NoticeCode code) {
    int n = 0;
    for (const Notice& notice : Notices()) n += notice.code == code ? 1 : 0;
    return n;
  }
  static constexpr uint8_t kColours[3] = {3, 7, 11};
  Document doc_;
  int32_t sequences_[3] = {};
  int32_t folder_ = -1;
};

TEST_F(ObjectColoursTest, TheSelectedLaunchesSequencesTakeTheColourAndOthersKeepTheirs) {
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, folder_);
  ASSERT_NE(arrange, nullptr);
  for (int entry : {20, 0, 96, 127}) {
    SCOPED_TRACE(entry);
    ResetChangeQueue();
    ApplyObjectColour(arrange, entry);
    EXPECT_EQ(LaunchedColour(0), entry);
    EXPECT_EQ(LaunchedColour(1), kColours[1]) << "an unselected launch keeps its sequence's colour";
    EXPECT_EQ(LaunchedColour(2), entry);
    EXPECT_EQ(CountNotices(CN_SEQUENCE_PARAMS), 1);
    EXPECT_EQ(std::string(GetUndoName()), kObjectColoursUndoName);
    EXPECT_EQ(UndoStepType(), kUndoFolder);
    EXPECT_EQ(UndoStepA(), folder_);
  }
  EXPECT_EQ(EditLockDepth(), 0);
  // The step undoes the last colour: the sequences have the one before.
  Answer(2);
  DoUndo();
  EXPECT_EQ(LaunchedColour(0), 96);
  EXPECT_EQ(LaunchedColour(1), kColours[1]);
  EXPECT_EQ(LaunchedColour(2), 96);
}

TEST_F(ObjectColoursTest, WithNothingSelectedNoSequenceChanges) {
  for (int k = 0; k < 3; ++k) SetCellSelected(EventAt(folder_, k), false);
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, folder_);
  ASSERT_NE(arrange, nullptr);
  ApplyObjectColour(arrange, 40);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(LaunchedColour(k), kColours[k]) << k;
  EXPECT_EQ(CountNotices(CN_SEQUENCE_PARAMS), 0);
}

// Any other editor window, and the arrange window with the right button
// held, colour the current environment object: the low 7 bits of its
// colour byte, bit 7 kept; the other objects and the sequences keep theirs.
TEST_F(ObjectColoursTest, TheCurrentObjectTakesTheColourInItsLowSevenBits) {
  std::vector<int32_t> objects;
  const int32_t slots = static_cast<int32_t>(ListEnd(song, kEnvObjectList) - ListStart(song, kEnvObjectList));
  for (int32_t n = 0; n + 4 <= slots && objects.size() < 2; n += 4)
    if (const host::Addr32 o = ObjectInSong(song, n);
        o && EnvObjectRef(o).HoldsColorIndex() && (objects.empty() || ObjectInSong(song, objects[0]) != o))
      objects.push_back(n);
  ASSERT_EQ(objects.size(), 2u) << "the new song has objects with a colour byte";
  const EnvObjectRef current(ObjectInSong(song, objects[0]));
  const EnvObjectRef other(ObjectInSong(song, objects[1]));
  dirty();
  SetCurrentInstrumentNumber(objects[0]);
  EndSongEdit();
  ASSERT_EQ(SongHeaderRef(song).RecordInputObject(), ObjectInSong(song, objects[0]));
  other.SetColorIndex(0x05);
  WindowRecord* transport = OpenWindowOfType(WT_TRANSPORT, -1);
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, folder_);
  ASSERT_NE(transport, nullptr);
  ASSERT_NE(arrange, nullptr);
  struct Case {
    WindowRecord* window;
    bool rightButton;
    uint8_t before;
    int entry;
    uint8_t after;
  };
  const Case cases[] = {
      {transport, false, 0x85, 30, 0x9E},
      {transport, false, 0x1F, 2, 0x02},
      {arrange, true, 0x80, 127, 0xFF},
      {arrange, true, 0x7F, 0, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    current.SetColorIndex(c.before);
    host::InjectKey(host::VK_RBUTTON, c.rightButton);
    GetModifierKeys();
    ResetChangeQueue();
    ApplyObjectColour(c.window, c.entry);
    EXPECT_EQ(current.ColorIndex(), c.after);
    EXPECT_EQ(other.ColorIndex(), 0x05);
    EXPECT_EQ(CountNotices(CN_OBJECT_PARAMS), 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(LaunchedColour(k), kColours[k]) << k;
  }
  EXPECT_EQ(EditLockDepth(), 0);
}

}  // namespace
}  // namespace orvandel
