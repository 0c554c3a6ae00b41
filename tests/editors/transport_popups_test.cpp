// The transport window's popups as the user opens them: a right press on
// the Record, click or Sync button (and a held press on the click button)
// opens that button's popup at it with its entries, and the entry chosen
// there takes effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editors/event_list/list_edit_commands.h"
#include "engine/engine_clock.h"
#include "engine/external_sync.h"
#include "engine/record_area.h"
#include "engine/recording.h"
#include "engine/transport_operations.h"
#include "engine/windows/instrument_box.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_window.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/menu_model.h"
#include "host/user/menu_tracking.h"
#include "host/user/paint.h"
#include "platform/menu_items.h"
#include "platform/tick_clock.h"
#include "song/song_header.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

class TransportPopupTest : public testing::TransportWindowFixture {
 protected:
  void SetUp() override {
    TransportWindowFixture::SetUp();
    shown.clear();
  }
  void StopInput() override {
    host::SetMenuIdleHook(nullptr);
    FlushMouseMessages();
    if (host::IsWindow(ClickWindow())) host::DestroyWindow(ClickWindow());
    ResetRecordArea();
    ResetRecordingForTesting();
  }
  void ResetWindowState() override {
    TransportWindowFixture::ResetWindowState();
    ResetEngineClock();
    Input() = InputState{};
  }

  // The window widened until the activity display with its Sync switch
  // fits beside the other groups.
  WindowRecord* OpenWide() {
    WindowRecord* r = Open();
    if (!r) return r;
    host::RECT frame{};
    host::GetWindowRect(r->window, &frame);
    host::SetWindowPos(r->window, 0, 0, 0, 800, frame.bottom - frame.top, host::SWP_NOMOVE | host::SWP_NOZORDER);
    host::InvalidateRect(r->window, nullptr, host::TRUE);
    host::automation::RunUntilIdle();
    EXPECT_TRUE(TransportWindowLayout().Of(F::kSync).shown);
    return r;
  }
  // The entries a field's popup is to show.
  static std::vector<std::string> EntriesOf(F field) {
    if (field == F::kRecord) return {std::begin(kRecordPopupEntries), std::end(kRecordPopupEntries)};
    if (field != F::kSync) return {std::begin(kClickPopupEntries), std::end(kClickPopupEntries)};
    std::vector<std::string> out;
    for (const SyncPopupEntry& e : SyncPopupEntries()) out.emplace_back(e.text);
    return out;
  }

  // The texts of the open popup's entries (separators as "-").
  static std::vector<std::string> EntryTexts(host::HMENU menu) {
    std::vector<std::string> out;
    const int n = host::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
      char text[128] = {};
      host::MENUITEMINFOA info{};
      info.fMask = host::MIIM_FTYPE | host::MIIM_STRING;
      info.dwTypeData = text;
      info.cch = sizeof text;
      host::GetMenuItemInfoA(menu, static_cast<host::UINT>(i), host::TRUE, &info);
      out.emplace_back((info.fType & host::MFT_SEPARATOR) ? "-" : text);
    }
    return out;
  }

  // At the loop's first idle moment: notes the open popup's entries and
  // where it stands, then clicks the entry `choose` (-1: Escape).
  static void ChooseWhenOpen(int choose) {
    host::SetMenuIdleHook([choose] {
      host::MenuLoopView v = host::CurrentMenuLoop();
      if (v.popups.empty()) return;
      shown = EntryTexts(v.popups[0].menu);
      popupRect = v.popups[0].rect;
      host::SetMenuIdleHook(nullptr);
      if (choose < 0 || static_cast<size_t>(choose) >= v.popups[0].items.size()) {
        host::EndMenu();
        return;
      }
      host::RECT r = v.popups[0].items[static_cast<size_t>(choose)];
      host::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      host::InjectMouseMove(p);
      host::InjectMouseButton(0, true, p);
      host::InjectMouseButton(0, false, p);
    });
  }

  // A right press on a field of the open window, run as the window
  // manager runs a press; answers the field's box in screen coordinates.
  static host::RECT RightPress(WindowRecord* r, F field) {
    const TransportBox b = TransportWindowLayout().Of(field);
    EXPECT_TRUE(b.shown);
    pressX = b.x + b.w / 2;
    pressY = b.y + b.h / 2;
    CallWindowHandler(r, [] {
      Input().eventKind = kEventMousePress;
      Input().buttons = kButtonRight;
      Input().mouseX = static_cast<int16_t>(pressX);
      Input().mouseY = static_cast<int16_t>(pressY);
      TransportClick(pressX, pressY, true, 1);
    });
    host::POINT origin{b.x, b.y};
    host::ClientToScreen(r->window, &origin);
    return host::RECT{origin.x, origin.y, origin.x + b.w, origin.y + b.h};
  }

  // A left press on a field held for `releaseAfter` polls of the tracking
  // loops, each poll one tick of virtual time.
  static void PressHeld(WindowRecord* r, F field, int releaseAfter) {
    const TransportBox b = TransportWindowLayout().Of(field);
    ASSERT_TRUE(b.shown);
    pressX = b.x + b.w / 2;
    pressY = b.y + b.h / 2;
    polls = 0;
    releaseAt = releaseAfter;
    host::POINT at{pressX, pressY};
    host::ClientToScreen(r->window, &at);
    host::InjectMouseButton(0, true, at);
    // The press is handled here, as the window's handler would handle it:
    // its message must not reach the popup's loop as a second press.
    host::MSG pending{};
    while (host::PeekMessageA(&pending, 0, host::WM_LBUTTONDOWN, host::WM_LBUTTONDOWN, host::PM_REMOVE)) {
    }
    SetMousePollRoutine([](InputState& state) {
      ++polls;
      host::AdvanceVirtualClock(kMsPerUiTick * 1000);
      state.mouseX = static_cast<int16_t>(pressX);
      state.buttons = polls < releaseAt ? kButtonLeft : 0;
    });
    HandleLeftPress(r);
    SetMousePollRoutine(nullptr);
    host::InjectMouseButton(0, false, at);
    FlushMouseMessages();
  }

  static inline std::vector<std::string> shown;
  static inline int polls = 0, releaseAt = 0;
  static inline host::RECT popupRect{};
};

TEST_F(TransportPopupTest, ARightPressOpensEachButtonsPopupAtItWithItsEntries) {
  struct Case {
    F field;
    std::vector<std::string> entries;
  };
  const Case cases[] = {{F::kRecord, EntriesOf(F::kRecord)}, {F::kClickPlay, EntriesOf(F::kClickPlay)},
                        {F::kSync, EntriesOf(F::kSync)}};
  WindowRecord* r = OpenWide();
  ASSERT_NE(r, nullptr);
  for (const Case& c : cases) {
    shown.clear();
    const uint8_t syncMode = SongHeaderRef(song).SyncMode();
    const int clickOpening = LastClickPopupOpening();
    ChooseWhenOpen(-1);
    const host::RECT button = RightPress(r, c.field);
    host::automation::RunUntilIdle();
    EXPECT_EQ(shown, c.entries) << static_cast<int>(c.field);
    EXPECT_EQ(popupRect.left, button.left) << "the popup opens at its button";
    EXPECT_FALSE(host::CurrentMenuLoop().active);
    EXPECT_EQ(SongHeaderRef(song).SyncMode(), syncMode) << "an escaped popup runs nothing";
    EXPECT_EQ(LastClickPopupOpening(), clickOpening);
    EXPECT_EQ(SongHeaderRef(song).Recording(), 0);
  }
}

TEST_F(TransportPopupTest, TheEntryChosenInAPopupTakesEffect) {
  struct Case {
    F field;
    const char* entry;
    std::function<bool()> tookEffect;
  };
  // The tempo list window is asked for through the editors' request.
  const int tempoListRequests = OpenEventFloatRequests();
  const Case cases[] = {
      {F::kSync, "MIDI Clock Sync", [this] { return SongHeaderRef(song).SyncMode() == kSyncMidiClock; }},
      {F::kSync, "Internal Sync", [this] { return SongHeaderRef(song).SyncMode() == kSyncInternal; }},
      {F::kSync, "Open Tempo List...", [tempoListRequests] { return OpenEventFloatRequests() > tempoListRequests; }},
      {F::kClickPlay, "MIDI Metronome Click...", [] { return host::IsWindow(ClickWindow()) != 0; }},
      {F::kClickPlay, "Recording Options...", [] { return LastClickPopupOpening() == 1; }},
      {F::kRecord, "Record Toggle", [this] { return SongHeaderRef(song).Recording() != 0; }},
  };
  WindowRecord* r = OpenWide();
  ASSERT_NE(r, nullptr);
  for (const Case& c : cases) {
    ASSERT_FALSE(c.tookEffect()) << c.entry << " before the choice";
    const std::vector<std::string> entries = EntriesOf(c.field);
    const auto at = std::find(entries.begin(), entries.end(), std::string(c.entry));
    ASSERT_NE(at, entries.end()) << c.entry;
    ChooseWhenOpen(static_cast<int>(at - entries.begin()));
    RightPress(r, c.field);
    host::automation::RunUntilIdle();
    EXPECT_EQ(shown, entries) << c.entry;
    EXPECT_TRUE(c.tookEffect()) << c.entry;
  }
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

// A left press held past the click threshold on the click button opens the
// click popup under the mouse; a short one switches the click.
TEST_F(TransportPopupTest, AHeldPressOnTheClickButtonOpensTheClickPopup) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  ASSERT_FALSE(host::IsWindow(ClickWindow()));
  ChooseWhenOpen(1);
  PressHeld(r, F::kClickPlay, 100);
  host::automation::RunUntilIdle();
  EXPECT_EQ(shown, EntriesOf(F::kClickPlay));
  EXPECT_TRUE(host::IsWindow(ClickWindow())) << "the chosen entry opened the click window";
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

// A left press held past the click threshold on Record opens the Record
// popup, whose chosen entry runs; a short press records at once.
TEST_F(TransportPopupTest, AHeldPressOnRecordOpensTheRecordPopup) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  const std::vector<std::string> entries = EntriesOf(F::kRecord);
  const auto toggle = std::find(entries.begin(), entries.end(), std::string("Record Toggle"));
  ASSERT_NE(toggle, entries.end());
  ChooseWhenOpen(static_cast<int>(toggle - entries.begin()));
  ASSERT_EQ(SongHeaderRef(song).Recording(), 0);
  PressHeld(r, F::kRecord, 100);
  host::automation::RunUntilIdle();
  EXPECT_EQ(shown, entries);
  EXPECT_NE(SongHeaderRef(song).Recording(), 0) << "the chosen Record Toggle ran";
}

}  // namespace
}  // namespace orvandel
