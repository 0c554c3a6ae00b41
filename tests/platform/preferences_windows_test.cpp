// Opening the preferences and song settings windows: the changed flag, the
// page, the refusal without a song.
#include <gtest/gtest.h>

#include "platform/form_dialogs.h"
#include "platform/preferences.h"
#include "platform/preferences_windows.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using orvandel::testing::AlertLog;

// Opens the preferences and song settings windows through their commands and checks the state they
// leave: the changed flag, the remembered page, the answer and the alert texts. The dialogs and
// the flag outlive a test, so TearDown resets them before the song fixture goes down.
class PreferencesWindowsTest : public orvandel::testing::SongFixture {
 protected:
  void TearDown() override {
    ResetFormDialogsForTesting();
    ClearPreferencesChanged();
    SongFixture::TearDown();
  }
};

TEST_F(PreferencesWindowsTest, OpeningThePreferencesMarksThemChangedOnItsPage) {
  ClearPreferencesChanged();
  OpenPreferencesPage(3);
  EXPECT_TRUE(PreferencesChanged());
  EXPECT_EQ(PreferencesPage(), 3);
  OpenPreferencesPage(-1);  // the page last shown
  EXPECT_EQ(PreferencesPage(), 3);
  OpenPreferencesWindow();
  EXPECT_EQ(PreferencesPage(), 0);
}

TEST_F(PreferencesWindowsTest, SongSettingsNeedAnActiveSong) {
  SetActiveSong(0);
  EXPECT_EQ(SongSettingsCommand(kRecordingOptionsCode), 0);
  // The log is emptied first, so that the single alert counted below belongs to the next call and
  // not to the query above.
  AlertLog::Texts().clear();
  SongSettingsCommand(0);
  ASSERT_EQ(AlertLog::Texts().size(), 1u);
  EXPECT_EQ(AlertLog::Texts()[0], kNoSongActiveAlert);
  EXPECT_EQ(SongSettingsPage(), 0);
  SetActiveSong(song);
  EXPECT_EQ(SongSettingsCommand(kRecordingOptionsCode), 1);
  AlertLog::Texts().clear();
  SongSettingsCommand(2);
  EXPECT_TRUE(AlertLog::Texts().empty());
  EXPECT_EQ(SongSettingsPage(), 2);
}

}  // namespace
}  // namespace orvandel
