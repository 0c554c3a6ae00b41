// The Global Preferences dialog and the Song Settings sheet as native
// dialogs: their controls change the preferences record and the song.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/automation.h"
#include "host/automation/dialogs.h"
#include "host/mem/address_space.h"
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
#include "song/song_header.h"
#include "song/song_pointers.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

class PreferencesFormsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetDialogBuilderForTesting();
    ResetFormDialogsForTesting();
  }
  void TearDown() override {
    ResetFormDialogsForTesting();
    ResetDialogBuilderForTesting();
    ClearPreferencesChanged();
    WindowFixture::TearDown();
  }
  // The control of a record showing `text`, or 0.
  static host::HWND ControlWithText(DialogFormRecord* r, const std::string& text) {
    for (int id = kFirstDialogControlId; id < kFirstDialogControlId + r->builder->ControlCount(); ++id) {
      host::HWND c = host::GetDlgItem(r->dialogWindow, id);
      char buffer[128] = {};
      host::GetWindowTextA(c, buffer, sizeof buffer);
      if (text == buffer) return c;
    }
    return 0;
  }
  static bool Visible(host::HWND w) {
    return (static_cast<uint32_t>(host::GetWindowLongA(w, host::GWL_STYLE)) & host::WS_VISIBLE) != 0;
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
  // The n-th combo box of a record.
  static host::HWND Combo(DialogFormRecord* r, int n) {
    for (int id = kFirstDialogControlId; id < kFirstDialogControlId + r->builder->ControlCount(); ++id) {
      host::HWND c = host::GetDlgItem(r->dialogWindow, id);
      char name[16] = {};
      host::GetClassNameA(c, name, sizeof name);
      if (std::string(name) == "ComboBox" && n-- == 0) return c;
    }
    return 0;
  }
};

TEST_F(PreferencesFormsTest, ThePreferencesDialogEditsTheRecord) {
  SetPrefByte(kPrefOptions325, 0x01);
  SetPrefByte(kPrefInterfaceLook, 0);
  OpenPreferencesWindow();
  host::HWND d = OpenFormWindow(PreferencesForm());
  ASSERT_NE(d, 0u);
  char title[64] = {};
  host::GetWindowTextA(d, title, sizeof title);
  EXPECT_STREQ(title, "Preferences");
  ASSERT_EQ(OpenFormRecords().size(), 1u);
  DialogFormRecord* r = OpenFormRecords()[0];
  host::HWND locate = ControlWithText(r, "No catch on locate");
  host::HWND pages = Combo(r, 0);
  host::HWND look = Combo(r, 1);
  ASSERT_NE(locate, 0u);
  ASSERT_NE(look, 0u);
  EXPECT_TRUE(Visible(locate));
  EXPECT_FALSE(Visible(look)) << "the display page's field waits hidden";
  EXPECT_EQ(host::automation::PressControl(d, locate), "");
  host::automation::RunUntilIdle();
  EXPECT_EQ(PrefByte(kPrefOptions325), 0x11) << "only the option's bit changed";
  EXPECT_EQ(host::SendMessageA(locate, host::BM_GETCHECK, 0, 0), host::BST_CHECKED);
  Pick(pages, 1);
  EXPECT_EQ(PreferencesFormPage(), 1);
  EXPECT_FALSE(Visible(locate));
  EXPECT_TRUE(Visible(look));
  Pick(look, 1);
  EXPECT_EQ(PrefByte(kPrefInterfaceLook), 1);
  // Opening it again fronts the same dialog on the page asked for.
  OpenPreferencesPage(0);
  EXPECT_EQ(OpenFormRecords().size(), 1u);
  EXPECT_TRUE(Visible(locate));
  host::SendMessageA(d, host::WM_COMMAND, static_cast<host::WPARAM>(host::GetDlgCtrlID(ControlWithText(r, "OK"))), 0);
  host::automation::RunUntilIdle();
  EXPECT_FALSE(host::IsWindow(d));
  EXPECT_TRUE(OpenFormRecords().empty());
}

TEST_F(PreferencesFormsTest, TheSongSettingsSheetEditsTheSong) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  header.SetClickSwitches(0);
  SongSettingsCommand(0);
  PropertySheet* sheet = FirstOpenSheet();
  ASSERT_NE(sheet, nullptr);
  host::HWND w = sheet->SheetWindow();
  EXPECT_EQ(host::PropSheetPageTitles(w), (std::vector<std::string>{"Click", "MIDI"}));
  std::vector<DialogFormRecord*> records = OpenFormRecords();
  ASSERT_EQ(records.size(), 2u);
  host::HWND playing = ControlWithText(records[0], "Click while playing (p)");
  ASSERT_NE(playing, 0u);
  Click(playing);
  EXPECT_EQ(header.ClickSwitches(), kClickWhilePlaying);
  Click(ControlWithText(records[0], "Click while recording (e)"));
  EXPECT_EQ(header.ClickSwitches(), kClickWhilePlaying | kClickWhileRecording);
  host::SendMessageA(w, host::PSM_SETCURSEL, 1, 0);
  EXPECT_EQ(SongSettingsFormPage(), 1);
  host::HWND bank = Combo(records[1], 0);
  ASSERT_NE(bank, 0u);
  EXPECT_TRUE(Visible(bank));
  EXPECT_EQ(host::SendMessageA(bank, host::CB_GETCOUNT, 0, 0), 3);
  Pick(bank, 2);
  EXPECT_EQ(host::Load8(song, kSongBankSelectMethod), 2);
}

}  // namespace
}  // namespace orvandel
