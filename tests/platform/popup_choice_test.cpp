// The choice of a popup list: handlers with and without position data, the
// context of the opening moment, cancelling, and a song closed meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "forms/walk_context.h"
#include "platform/handle_memory.h"
#include "platform/popup_choice.h"
#include "platform/song_pointers.h"
#include "song/open_songs.h"

namespace orvandel {
namespace {

// Records what a popup list's choice handler receives and which song and form data are current
// while it runs. The tests register RecordChoice, open a list, then finish or cancel it and
// inspect the recorded calls. Current song, form data, open songs and pending handler are global,
// so the fixture resets them around each test. The handler and window must be set while the
// opening context is current, because cancelling brings that context back for the call.
struct ChoiceCall {
  int32_t value, code;
  void* object;
  int32_t value1, value2;
  SongPtr song;
  DataPtr data;
  bool operator==(const ChoiceCall&) const = default;
};
std::vector<ChoiceCall> choiceCalls;

void RecordChoice(int32_t value, int32_t code, void* object, int32_t value1, int32_t value2) {
  // Song and form data are read during the call, because the context may be put back as soon as
  // the handler returns.
  choiceCalls.push_back(ChoiceCall{value, code, object, value1, value2, CurrentSong(), FormData()});
}

constexpr SongPtr kSongA = 0x10000;
constexpr SongPtr kSongB = 0x20000;

class PopupChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPopupChoiceForTesting();
    ResetWalkContextForTesting();
    ClearOpenSongs();
    choiceCalls.clear();
    saved_ = CurrentSong();
  }
  void TearDown() override {
    ResetPopupChoiceForTesting();
    ClearOpenSongs();
    // block_ is part of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    FormData() = nullptr;
    SetCurrentSong(saved_);
  }
  SongPtr saved_ = 0;
  uint8_t block_[16] = {};
};

TEST_F(PopupChoiceTest, FinishCallsThePendingHandlerOnceWithItsPositionData) {
  int object = 0;
  // Requested here just so that the checks below can show that finishing sets both sizes back to
  // 0.
  RequestPopupListSize(120, 80);
  SetListChoiceHandlerAt(RecordChoice, &object, 7, -3);
  EXPECT_TRUE(ListChoicePending());
  EXPECT_EQ(FinishListChoice(42, 0), 1);
  ASSERT_EQ(choiceCalls.size(), 1u);
  EXPECT_EQ(choiceCalls[0].value, 42);
  EXPECT_EQ(choiceCalls[0].code, 0);
  EXPECT_EQ(choiceCalls[0].object, &object);
  EXPECT_EQ(choiceCalls[0].value1, 7);
  EXPECT_EQ(choiceCalls[0].value2, -3);
  EXPECT_EQ(RequestedPopupListWidth(), 0);
  EXPECT_EQ(RequestedPopupListHeight(), 0);
  EXPECT_FALSE(ListChoicePending());
  EXPECT_EQ(FinishListChoice(1, 0), 0) << "nothing pending any more";
  EXPECT_EQ(choiceCalls.size(), 1u);
}

TEST_F(PopupChoiceTest, CancellingWithoutPositionDataOnlyClosesTheList) {
  // Registered without position data, so cancelling does not call it and it stays pending for a
  // later choice.
  SetListChoiceHandler(RecordChoice);
  SetPopupListWindow(0x7777, 1234);
  EXPECT_TRUE(PopupListOpen());
  EXPECT_EQ(PopupListOpenTime(), 1234u);
  CancelPopupList();
  EXPECT_TRUE(choiceCalls.empty());
  EXPECT_FALSE(PopupListOpen());
  EXPECT_EQ(PopupListWindow(), 0u);
  EXPECT_EQ(PopupListOpenTime(), 0u);
  EXPECT_TRUE(ListChoicePending()) << "the handler waits for the next choice";
  EXPECT_EQ(FinishListChoice(5, 0), 1);
  ASSERT_EQ(choiceCalls.size(), 1u);
  EXPECT_EQ(choiceCalls[0].value, 5);
}

TEST_F(PopupChoiceTest, CancellingRunsTheHandlerInTheOpeningContextUnlessItsSongClosed) {
  // The second case closes song A before the cancel. The handler then runs with song B, which is
  // current at that moment, yet still gets the form data of the opening.
  struct Case {
    bool songClosed;
    SongPtr songInHandler;
  } cases[] = {{false, kSongA}, {true, kSongB}};
  for (const Case& c : cases) {
    choiceCalls.clear();
    ClearOpenSongs();
    AddOpenSong(kSongA);
    AddOpenSong(kSongB);
    SetCurrentSong(kSongA);
    FormData() = block_;
    SetListChoiceHandlerAt(RecordChoice, nullptr, 1, 2);
    SetPopupListWindow(0x7777, 10);
    // Meanwhile another song and other data became current.
    if (c.songClosed) RemoveOpenSong(kSongA);
    SetCurrentSong(kSongB);
    FormData() = nullptr;
    CancelPopupList();
    ASSERT_EQ(choiceCalls.size(), 1u) << c.songClosed;
    // Code 1 with value 0 tells the handler that the list was cancelled; a finished choice in
    // these tests passes code 0.
    EXPECT_EQ(choiceCalls[0].code, 1);
    EXPECT_EQ(choiceCalls[0].value, 0);
    EXPECT_EQ(choiceCalls[0].song, c.songInHandler) << c.songClosed;
    EXPECT_EQ(choiceCalls[0].data, block_) << "the form data of the opening moment";
    EXPECT_EQ(CurrentSong(), kSongB) << "the present context is back";
    EXPECT_EQ(FormData(), nullptr);
    EXPECT_FALSE(PopupListOpen());
    EXPECT_FALSE(ListChoicePending());
  }
}

TEST_F(PopupChoiceTest, RestoreAnswersWhetherTheSavedSongIsStillOpen) {
  AddOpenSong(kSongA);
  SetCurrentSong(kSongA);
  PopupContext context;
  SavePopupContext(&context);
  SetCurrentSong(kSongB);
  EXPECT_TRUE(RestorePopupContext(context));
  EXPECT_EQ(CurrentSong(), kSongA);
  RemoveOpenSong(kSongA);
  SetCurrentSong(kSongB);
  // With song A closed the answer is false, and the current song stays B instead of going back to
  // a song that is no longer open.
  EXPECT_FALSE(RestorePopupContext(context));
  EXPECT_EQ(CurrentSong(), kSongB);
}

}  // namespace
}  // namespace orvandel
