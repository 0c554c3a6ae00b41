// The transport's typed entry as the window layer ends it: a press in any
// window, a new window and closing another window take the typed value over;
// closing or losing the transport window drops it.  Each way leaves no edit
// field and no open entry behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/engine_clock.h"
#include "engine/transport_operations.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_entry.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_window.h"
#include "forms/mouse_input.h"
#include "forms/text_edit_box.h"
#include "host/user/input.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/text_edit_fields.h"
#include "platform/window_helpers.h"
#include "song/song_header.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

using F = TransportField;
namespace automation = host::automation;

// The text edit fields, the open entry, the engine clock and the input state are shared by the
// whole process, so the overrides here clear them; otherwise one test's leftover entry or modifier
// state could decide the next test's result.
class TransportTextEntryTest : public testing::TransportWindowFixture {
 protected:
  void SetUp() override {
    TransportWindowFixture::SetUp();
    ResetTextEditFieldsForTesting();
  }
  void StopInput() override {
    // The entry is cancelled while its edit field is still registered; the reset after it clears
    // what remains of the field bookkeeping.
    CancelTransportEntry();
    ResetTextEditFieldsForTesting();
  }
  void ResetWindowState() override {
    TransportWindowFixture::ResetWindowState();
    ResetEngineClock();
    Input() = InputState{};
  }
  // A double click on the tempo field, the way the window runs it.
  static void OpenTempoEntry(WindowRecord* r) {
    // The box is looked up inside the handler call, and the click lands in its middle. The last
    // argument is the click count: 2 opens the entry, while a single click opens none.
    CallWindowHandler(r, [] {
      const TransportBox b = TransportWindowLayout().Of(F::kTempo);
      TransportClick(b.x + b.w / 2, b.y + b.h / 2, false, 2);
    });
  }
};

TEST_F(TransportTextEntryTest, TheWindowLayerEndsTheEntryWithItsTextOrDropsIt) {
  struct Case {
    const char* name;
    // Each way of leaving gets both windows and uses the one it needs; `applied` tells whether the
    // typed tempo must reach the song.
    std::function<void(WindowRecord* transport, WindowRecord* other)> leave;
    bool applied;
  };
  const Case cases[] = {
      {"a press in another window",
       [](WindowRecord*, WindowRecord* other) {
         host::RECT c = WindowFixture::ClientOnScreen(other->window);
         const host::POINT at{c.left + 30, c.top + 40};
         host::InjectMouseButton(0, true, at);
         host::InjectMouseButton(0, false, at);
         automation::RunUntilIdle();
       },
       true},
      {"a menu command or a new window", [](WindowRecord*, WindowRecord*) { EndTextEdit(); }, true},
      {"another window closes", [](WindowRecord*, WindowRecord* other) { CloseWindowRecord(other); }, true},
      {"the transport closes", [](WindowRecord* transport, WindowRecord*) { CloseWindowRecord(transport); }, false},
      {"the transport goes without a close",
       [](WindowRecord* transport, WindowRecord*) {
         // The window is destroyed directly, without going through its record, so the entry has to
         // end without CloseWindowRecord being called first.
         host::DestroyWindow(transport->window);
         automation::RunUntilIdle();
       },
       false},
  };
  SongHeaderRef header = SongBlockRef(song).Header();
  const int32_t before = header.Tempo();
  // The tempo is held in ten-thousandths, so "97.25" becomes 972500. A song already at that value
  // could not show whether the text was applied or dropped.
  ASSERT_NE(before, 972500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An applied case leaves 972500 behind; without this the dropping cases would start from the
    // wrong tempo.
    header.SetTempo(before);
    WindowRecord* transport = OpenWindowOfType(WT_TRANSPORT, 0);
    ASSERT_NE(transport, nullptr);
    // Opened before the entry, since a new window would itself end an open entry.
    WindowRecord* other = Plain(0x20080008, 40, 300, 200, 200, 120, "other");
    ASSERT_NE(other, nullptr);
    automation::RunUntilIdle();
    OpenTempoEntry(transport);
    ASSERT_EQ(OpenTransportEntryField(), F::kTempo);
    const host::HWND edit = TransportEntryEditField();
    ASSERT_NE(edit, 0u);
    EXPECT_TRUE(TextEditOpen());
    EXPECT_EQ(TextEditWindow(), transport);
    // The next check asks about the current window, so the transport is made current explicitly
    // after the other window was opened.
    SetCurrentWindowRecord(transport);
    EXPECT_TRUE(TextEditOpenInCurrentWindow());
    TESetText("97.25", edit);

    c.leave(transport, other);
    EXPECT_EQ(OpenTransportEntryField(), F::kCount);
    EXPECT_FALSE(host::IsWindow(edit)) << "its edit field goes";
    EXPECT_FALSE(TextEditOpen());
    EXPECT_EQ(OpenTextEntry(), nullptr);
    EXPECT_EQ(header.Tempo(), c.applied ? 972500 : before);

    // A case may already have closed either window, so each is closed only if it still stands.
    if (IsLiveWindowRecord(other)) CloseWindowRecord(other);
    if (WindowRecord* open = TransportWindowRecord()) CloseWindowRecord(open);
    automation::RunUntilIdle();
    // Checked again once the queued messages have run, to catch a value applied late.
    EXPECT_EQ(header.Tempo(), c.applied ? 972500 : before) << "nothing is applied later";
  }
}

// Unlike the test above, the text arrives as key presses through the message loop, not through
// TESetText.
TEST_F(TransportTextEntryTest, TypedKeysGoIntoTheEntryAndReturnAppliesThem) {
  WindowRecord* transport = OpenWindowOfType(WT_TRANSPORT, 0);
  ASSERT_NE(transport, nullptr);
  automation::RunUntilIdle();
  SongHeaderRef header = SongBlockRef(song).Header();
  const int32_t before = header.Tempo();
  ASSERT_NE(before, 1310000);
  OpenTempoEntry(transport);
  const host::HWND edit = TransportEntryEditField();
  ASSERT_NE(edit, 0u);
  // The entry opens with its text selected: typed keys replace it.
  automation::TypeText("131");
  automation::RunUntilIdle();
  // Exactly "131" shows that the old text was replaced, not added to.
  EXPECT_EQ(std::string(*TEGetText(edit)), "131");
  EXPECT_EQ(OpenTransportEntryField(), F::kTempo) << "typing does not end it";
  EXPECT_EQ(header.Tempo(), before) << "nothing is applied before Return";
  automation::KeyPress(host::VK_RETURN);
  automation::RunUntilIdle();
  EXPECT_EQ(OpenTransportEntryField(), F::kCount);
  EXPECT_FALSE(host::IsWindow(edit));
  EXPECT_FALSE(TextEditOpen());
  // 131 in ten-thousandths.
  EXPECT_EQ(header.Tempo(), 1310000);
}

}  // namespace
}  // namespace orvandel
