// The Song Settings sheet changes song values the engine reads while it
// plays (the chase settings, the pre-roll, the bank-select format, the
// click switches, the record mode, options and track): they
// are stored with the engine kept out of the song, so a tick reading them
// meanwhile on its own thread never meets a half-done change.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport_operations.h"
#include "host/mem/bytes.h"
#include "host/user/control_constants.h"
#include "host/user/messages.h"
#include "host/user/property_sheet.h"
#include "host/user/window_calls.h"
#include "platform/form_dialogs.h"
#include "platform/preferences.h"
#include "platform/preferences_forms.h"
#include "platform/preferences_windows.h"
#include "platform/property_sheets.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

class SongSettingsThreadsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetDialogBuilderForTesting();
    ResetFormDialogsForTesting();
  }
  void TearDown() override {
    ResetFormDialogsForTesting();
    ResetDialogBuilderForTesting();
    WindowFixture::TearDown();
  }
  static host::HWND Control(DialogFormRecord* r, const std::string& text, const char* className) {
    for (int id = kFirstDialogControlId; id < kFirstDialogControlId + r->builder->ControlCount(); ++id) {
      host::HWND c = host::GetDlgItem(r->dialogWindow, id);
      char name[16] = {};
      host::GetClassNameA(c, name, sizeof name);
      char buffer[128] = {};
      host::GetWindowTextA(c, buffer, sizeof buffer);
      if ((!className || std::string(name) == className) && (text.empty() || text == buffer)) return c;
    }
    return 0;
  }
  static void Click(host::HWND control) {
    host::SendMessageA(host::GetParent(control), host::WM_COMMAND,
                       static_cast<host::WPARAM>(host::GetDlgCtrlID(control)), static_cast<host::LPARAM>(control));
  }
  static void Pick(host::HWND combo, int entry) {
    host::SendMessageA(combo, host::CB_SETCURSEL, static_cast<host::WPARAM>(entry), 0);
    host::SendMessageA(host::GetParent(combo), host::WM_COMMAND,
                       static_cast<host::WPARAM>(host::MAKELPARAM(host::GetDlgCtrlID(combo), host::CBN_SELCHANGE)),
                       static_cast<host::LPARAM>(combo));
  }
};

TEST_F(SongSettingsThreadsTest, TheSheetsChangesMeetATickReadingTheSong) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  header.SetChase(128);
  header.SetSetting344(0x10);
  header.SetPreRoll(1);
  SongHeaderRef(song).SetBankSelectMethod(0);
  SongSettingsCommand(1);
  ASSERT_NE(FirstOpenSheet(), nullptr);
  host::SendMessageA(FirstOpenSheet()->SheetWindow(), host::PSM_SETCURSEL, 0, 0);
  std::vector<DialogFormRecord*> records = OpenFormRecords();
  ASSERT_EQ(records.size(), 2u);
  host::HWND sysEx = Control(records[1], "SysEx", nullptr);
  host::HWND reset = Control(records[1], "Send reset messages first", nullptr);
  host::HWND bank = Control(records[0], "", "ComboBox");
  ASSERT_NE(sysEx, 0u);
  ASSERT_NE(reset, 0u);
  ASSERT_NE(bank, 0u);
  // The tick's side: inside the song it reads what the chase and the
  // program changes read.
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  const SongPtr playing = song;
  std::thread tick([&] {
    while (!stop.load()) {
      if (TryEnterSongForTick(playing) == TickEntry::kRefused) continue;
      const SongHeaderRef h(playing);
      volatile int sum = h.Chase() + h.Setting344() + h.PreRoll() + SongHeaderRef(playing).BankSelectMethod();
      (void)sum;
      reads.fetch_add(1);
      LeaveSongAfterTick(playing);
    }
  });
  while (reads.load() == 0) std::this_thread::yield();
  constexpr int kRounds = 40;
  for (int i = 0; i < kRounds; ++i) {
    Click(sysEx);
    Click(reset);
    Pick(bank, i % 3);
  }
  stop.store(true);
  tick.join();
  // An even number of clicks leaves both bits as they were.
  EXPECT_EQ(static_cast<uint16_t>(header.Chase()), 128);
  EXPECT_EQ(header.Setting344(), 0x10);
  EXPECT_EQ(SongHeaderRef(song).BankSelectMethod(), (kRounds - 1) % 3);
  EXPECT_EQ(EditLockDepth(), 0);
}

// The click page's fields: the click switches, the record mode, the
// record options and the record track, clicked and typed while a tick
// reads them inside the song.
TEST_F(SongSettingsThreadsTest, TheClickPagesChangesMeetATickReadingTheSong) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  ASSERT_GE(GetTrackCount(header.RecordFolder()), 3) << "the new song's record folder has tracks to choose";
  header.SetClickSwitches(0x10);
  header.SetRecordRestart(0);
  header.SetRecordOptions(0x05);
  header.SetRecordTrack(1);
  SongSettingsCommand(0);
  std::vector<DialogFormRecord*> records = OpenFormRecords();
  ASSERT_FALSE(records.empty());
  DialogFormRecord* click = records[0];
  host::HWND playing = Control(click, "Click while playing (p)", nullptr);
  host::HWND recording = Control(click, "Click while recording (e)", nullptr);
  host::HWND restart = Control(click, "New pass on a record track change", nullptr);
  host::HWND keep = Control(click, "Keep controller streams unthinned", nullptr);
  int trackId = 0;
  for (int i = 0; i < kFormControlsMax; ++i)
    if (click->items[i] && click->data[i] == host::HostPtr(SongHeaderRef(song).AddressOf(SongField::kRecordTrack))) trackId = i + kFirstDialogControlId;
  ASSERT_NE(playing, 0u);
  ASSERT_NE(recording, 0u);
  ASSERT_NE(restart, 0u);
  ASSERT_NE(keep, 0u);
  ASSERT_NE(trackId, 0);
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> badTracks{0};
  const SongPtr playingSong = song;
  std::thread tick([&] {
    while (!stop.load()) {
      if (TryEnterSongForTick(playingSong) == TickEntry::kRefused) continue;
      const SongHeaderRef h(playingSong);
      volatile int sum = h.ClickSwitches() + h.RecordRestart() + h.RecordOptions();
      (void)sum;
      const int16_t track = h.RecordTrack();
      if (track != 2 && track != 3 && track != 1) badTracks.fetch_add(1);
      reads.fetch_add(1);
      LeaveSongAfterTick(playingSong);
    }
  });
  while (reads.load() == 0) std::this_thread::yield();
  constexpr int kRounds = 40;
  for (int i = 0; i < kRounds; ++i) {
    Click(playing);
    Click(recording);
    Click(restart);
    Click(keep);
    DialogFormCallback(kDialogValueChanged, click, trackId, 2 + i % 2);
  }
  stop.store(true);
  tick.join();
  EXPECT_EQ(badTracks.load(), 0) << "the tick met only tracks the field was given";
  // An even number of clicks leaves every switch as it was.
  EXPECT_EQ(header.ClickSwitches(), 0x10);
  EXPECT_EQ(header.RecordRestart(), 0);
  EXPECT_EQ(header.RecordOptions(), 0x05);
  EXPECT_EQ(header.RecordTrack(), 2 + (kRounds - 1) % 2);
  EXPECT_EQ(EditLockDepth(), 0);
}

// The transport's click and restart buttons, its click key and the sheet's
// 'e'/'p' keys change the same switches: under the lock as well.
TEST_F(SongSettingsThreadsTest, TheTransportsSwitchesMeetATickReadingTheSong) {
  SetActiveSong(song);
  CurrentSongScope scope(song);
  SongHeaderRef header(song);
  SongHeaderRef shown = SongBlockRef(song).Display();
  header.SetClickSwitches(0x10);
  header.SetRecordRestart(0);
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  const SongPtr playingSong = song;
  std::thread tick([&] {
    while (!stop.load()) {
      if (TryEnterSongForTick(playingSong) == TickEntry::kRefused) continue;
      const SongHeaderRef h(playingSong);
      volatile int sum = h.ClickSwitches() + h.RecordRestart();
      (void)sum;
      reads.fetch_add(1);
      LeaveSongAfterTick(playingSong);
    }
  });
  while (reads.load() == 0) std::this_thread::yield();
  constexpr int kRounds = 40;
  for (int i = 0; i < kRounds; ++i) {
    shown.SetClickSwitches(static_cast<uint8_t>(header.ClickSwitches() ^ 0x01));
    ClickButton(false);
    shown.SetRecordRestart(static_cast<uint8_t>(i % 2 == 0));
    RecordRestartButton();
    ToggleClickForMode();
  }
  stop.store(true);
  tick.join();
  // Each round flips bit 0 twice (the button and the key: not recording).
  EXPECT_EQ(header.ClickSwitches(), 0x10);
  EXPECT_EQ(shown.ClickSwitches(), 0x10) << "the key brings the shown copy along";
  EXPECT_EQ(header.RecordRestart(), 0) << "the last round switched restart off";
  EXPECT_EQ(EditLockDepth(), 0);
}

}  // namespace
}  // namespace orvandel
