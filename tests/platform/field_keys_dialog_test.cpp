// Return and Escape on the dialog window: Return clicks the default
// button's frame and closes the dialog, Escape closes it; both end the key.
#include <gtest/gtest.h>

#include "forms/field_click_handling.h"
#include "forms/field_keys.h"
#include "forms/walk_context.h"
#include "host/user/input.h"
#include "platform/deferred_calls.h"
#include "platform/dialog_window.h"
#include "platform/form_engine_services.h"
#include "platform/window_commands.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

// The click routine and the window handler are plain functions with no access to the fixture, so
// they trade the key, the answer and the recorded clicks with the test through these globals.
SpecItem* g_dialogKeyClicked = nullptr;
int g_dialogKeyClicks = 0;
int g_dialogKeyAnswer = 0;
uint32_t g_dialogKey = 0;

void RecordDialogClick(SpecItem* field) {
  g_dialogKeyClicked = field;
  ++g_dialogKeyClicks;
}
// Takes the form from the current window record, so it is run through CallWindowHandler rather
// than called directly.
void PressKeyInsideTheDialog() {
  Walk().formRoot = CurrentWindowRecord()->form;
  // A failed ASSERT returns from this function only; the answer then keeps the 99 that Press
  // stored, and the caller's check for -1 fails too.
  ASSERT_EQ(TranslateKey(g_dialogKey, 0), 1);
  g_dialogKeyAnswer = FieldKeyDown();
}

class FieldKeysDialogTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetFieldKeysForTesting();
    ResetFormEngineServicesForTesting();
    SetFieldClickRoutine(&RecordDialogClick);
    // The globals outlive each fixture object, so clicks counted by one test would otherwise carry
    // into the next.
    g_dialogKeyClicked = nullptr;
    g_dialogKeyClicks = 0;
  }
  void TearDown() override {
    SetFieldClickRoutine(nullptr);
    ResetFieldKeysForTesting();
    ResetFormEngineServicesForTesting();
    WindowFixture::TearDown();
  }
  // Presses the key in the dialog window; answers what FieldKeyDown said.
  int Press(WindowRecord* dialog, uint32_t key) {
    g_dialogKey = key;
    g_dialogKeyAnswer = 99;
    CallWindowHandler(dialog, &PressKeyInsideTheDialog);
    RunDeferredCalls();  // the close was queued
    host::automation::RunUntilIdle();
    return g_dialogKeyAnswer;
  }

  // Declared before form_, whose initializer takes this item's pointer; members are constructed in
  // declaration order.
  FrameItem defaultButton_{.style = 0xFFFF};
  PlacementItem form_{.head = {.item = {kKindPlacement}, .x = 20, .y = 20, .w = 60, .h = 20},
                      .child = defaultButton_.spec()};
  uint8_t data_[4] = {};
};

TEST_F(FieldKeysDialogTest, ReturnClicksTheDefaultButtonAndClosesTheDialog) {
  WindowRecord* dialog = OpenDialog("Keys", form_.spec(), data_, 100, 100, 200, 120, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Press(dialog, host::VK_RETURN), -1);
  EXPECT_EQ(g_dialogKeyClicks, 1);
  // The click must name the child frame, not the placement that wraps it.
  EXPECT_EQ(g_dialogKeyClicked, defaultButton_.spec());
  EXPECT_EQ(DialogWindow(), nullptr) << "closed";
}

TEST_F(FieldKeysDialogTest, EscapeClosesTheDialogWithoutAClick) {
  WindowRecord* dialog = OpenDialog("Keys", form_.spec(), data_, 100, 100, 200, 120, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Press(dialog, host::VK_ESCAPE), -1);
  // Escape gives the same -1 as Return, so the click count is what tells the two paths apart.
  EXPECT_EQ(g_dialogKeyClicks, 0);
  EXPECT_EQ(DialogWindow(), nullptr);
}

}  // namespace
}  // namespace orvandel
