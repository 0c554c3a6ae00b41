#include "platform/preferences_windows.h"

#include "host/mem/address_space.h"
#include "platform/alerts.h"
#include "platform/form_dialogs.h"
#include "platform/preferences.h"
#include "platform/preferences_forms.h"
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
  PreferencesFormPage() = static_cast<uint8_t>(W().preferencesPage);
  SetPreferencesChanged();
  OpenFormDialog(Text("Preferences"), PreferencesForm(), PreferencesRecord().data(), 30, 30, 425, 338,
                 kFormFront | kFormCentre | kFormForward);
  // An open dialog shows the page asked for.
  RefreshFormWindows(PreferencesForm());
}

int PreferencesPage() { return W().preferencesPage; }

void OpenSongSettings() {
  if (!IsSong(ActiveSong())) {
    Alert(1, kNoSongActiveAlert);
    return;
  }
  SongSettingsFormPage() = static_cast<uint8_t>(W().settingsPage);
  OpenFormSheet(Text("Song Settings"), SongSettingsForm(), host::HostPtr(ActiveSong()), 90, 90, 530, 415,
                kFormFront | kFormCentre | kFormForward);
}

int32_t SongSettingsCommand(int32_t flags) {
  if (flags & 0x100) return IsSong(ActiveSong()) ? 1 : 0;
  W().settingsPage = flags & 0xFF;
  OpenSongSettings();
  return 0;
}

int SongSettingsPage() { return W().settingsPage; }

}  // namespace orvandel
