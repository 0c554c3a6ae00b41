#include "platform/preferences_windows.h"

#include "platform/alerts.h"
#include "platform/preferences.h"
#include "song/song_block.h"
#include "song/song_pointers.h"

namespace orvandel {
namespace {

struct WindowsState {
  int preferencesPage = 0;
  int settingsPage = 0;
};

WindowsState& W() {
  static WindowsState state;
  return state;
}

}  // namespace

void OpenPreferencesWindow() { OpenPreferencesPage(0); }

void OpenPreferencesPage(int page) {
  if (page >= 0) W().preferencesPage = page;
  SetPreferencesChanged();
  // The dialog "Preferences" (425 x 338, centred on the work area of the
  // monitor at 30, 30) with the whole record as its data comes with the
  // form-to-dialog bridge.
}

int PreferencesPage() { return W().preferencesPage; }

void OpenSongSettings() {
  if (!IsSong(ActiveSong())) {
    Alert(1, kNoSongActiveAlert);
    return;
  }
  // The sheet "Song Settings" (530 x 415 at 90, 90) bound to the top song
  // comes with the form-to-dialog bridge.
}

int32_t SongSettingsCommand(int32_t flags) {
  if (flags & 0x100) return IsSong(ActiveSong()) ? 1 : 0;
  W().settingsPage = flags & 0xFF;
  OpenSongSettings();
  return 0;
}

int SongSettingsPage() { return W().settingsPage; }

}  // namespace orvandel
