// A score window's instrument selection field: it shows the window's
// selection, and the picker's choice becomes a single-instrument selection
// of the window (the shown sequence set again, notice 1049).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/windows/environment_object_lists.h"
#include "forms/walk_context.h"
#include "platform/window_types.h"
#include "score/layout/instrument_selection.h"
#include "score/layout/instrument_selection_field.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"
#include "song/notice_codes.h"
#include "tests/platform/editor_window_support.h"
#include "tests/score/layout/score_song_fixture.h"

namespace orvandel::testing {
namespace {

// What FakePicker returns. kObjectListEnd stands for leaving the picker without a choice, so a
// test that sets nothing picks nothing.
int32_t g_answer = kObjectListEnd;
int32_t g_current = 0;
// Replaces the popup: it notes the object it was opened on and answers g_answer at once. The
// placement is ignored, so the 10 and 20 the tests pass have no bearing on the result.
int32_t FakePicker(const ObjectPopupPlacement&, int32_t current) {
  g_current = current;
  return g_answer;
}

class InstrumentSelectionFieldTest : public ScoreSongFixture {
 protected:
  void SetUp() override {
    ScoreSongFixture::SetUp();
    old_ = SetObjectPopupRoutine(&FakePicker);
    g_answer = kObjectListEnd;
    g_current = 0;
  }
  void TearDown() override {
    // The popup routine and the walk context outlast the fixture object, so both are put back;
    // otherwise a later test could meet the fake picker or the address of a closed window.
    SetObjectPopupRoutine(old_);
    Walk().currentWindow = 0;
    ScoreSongFixture::TearDown();
  }
  // The first object the picker lists (one it can answer).
  static int32_t SomeObject() {
    PrepareObjectList();
    const int32_t first = FirstSortedObject();
    // An empty list gives 0, which the ASSERT_GT in the first test turns into a failure.
    return first == kObjectListEnd ? 0 : first;
  }
  ObjectPopupRoutine old_ = nullptr;
};

TEST_F(InstrumentSelectionFieldTest, ThePickedObjectBecomesTheWindowsSelection) {
  const int32_t object = SomeObject();
  ASSERT_GT(object, 0);
  TestEditorWindow window(static_cast<int16_t>(root), WT_SCORE);
  ASSERT_EQ(InitScoreWindowData(window.address()), 0);
  // A single instrument is stored as its negated object number: -8 must reach the picker as 8, and
  // a picked object is stored as -object.
  ScoreWindowRef(window.address()).SetInstrumentSelection(-8);
  // Drops notices from the setup, so the one counted below comes from the pick.
  ResetChangeNotices();
  g_answer = object;
  EXPECT_TRUE(PickInstrumentSelection(window.address(), 10, 20));
  EXPECT_EQ(g_current, 8) << "the picker opens on the selected instrument";
  EXPECT_EQ(ScoreWindowRef(window.address()).InstrumentSelection(), -object);
  ASSERT_EQ(NoticesOf(CN_INSTRUMENT_SELECTION).size(), 1u);
  EXPECT_EQ(NoticesOf(CN_INSTRUMENT_SELECTION)[0].value, -object);
  // Nothing picked changes nothing.
  g_answer = kObjectListEnd;
  EXPECT_FALSE(PickInstrumentSelection(window.address(), 10, 20));
  EXPECT_EQ(ScoreWindowRef(window.address()).InstrumentSelection(), -object);
  CloseScoreWindowData(window.address());
}

TEST_F(InstrumentSelectionFieldTest, OnlyScoreWindowsPick) {
  g_answer = SomeObject();
  TestEditorWindow list(static_cast<int16_t>(root), WT_EVENT_LIST);
  EXPECT_FALSE(PickInstrumentSelection(list.address(), 10, 20));
  EXPECT_FALSE(PickInstrumentSelection(0, 10, 20));
}

TEST_F(InstrumentSelectionFieldTest, TheFieldAnswersTheWindowsSelection) {
  TestEditorWindow window(static_cast<int16_t>(root), WT_SCORE);
  ASSERT_EQ(InitScoreWindowData(window.address()), 0);
  MessageItem field = InstrumentSelectionField();
  for (int16_t selection : {int16_t{0}, int16_t{-12}}) {
    ScoreWindowRef(window.address()).SetInstrumentSelection(selection);
    // The field takes its window from the walk context, not from the message arguments, so the
    // same call answers -12 with the window set and 0 without.
    Walk().currentWindow = window.address();
    EXPECT_EQ(field.routine(kMsgGetValue, 0, 0, field.spec(), nullptr), selection);
    Walk().currentWindow = 0;
    EXPECT_EQ(field.routine(kMsgGetValue, 0, 0, field.spec(), nullptr), 0) << "no window: all instruments";
  }
  EXPECT_EQ(InstrumentSelectionName(0), "ALL INSTS.");
  CloseScoreWindowData(window.address());
}

}  // namespace
}  // namespace orvandel::testing
