/*
 * Opens the Global Preferences dialog and the Song Settings sheet through the form bridge and
 * handles the sheet's two click keys. A remembered page for each window is copied into the page
 * value its form is bound to before the window opens. The key handler reads that bound value
 * instead, and changes the active song directly, so it must refresh the form afterwards.
 */
#include "platform/preferences_windows.h"

#include "host/mem/address_space.h"
#include "host/user/activation.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/form_dialogs.h"
#include "platform/preferences.h"
#include "platform/preferences_forms.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/song_block.h"
#include "song/song_header.h"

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
  // A negative page keeps the remembered one: after page 1, a call with -1 shows page 1 again.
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
  // The query returns before the page is stored, so asking for the enabled state changes nothing.
  if (flags & 0x100) return IsSong(ActiveSong()) ? 1 : 0;
  // Stored before the song check, so the page is kept even when only the alert appears.
  W().settingsPage = flags & 0xFF;
  OpenSongSettings();
  return 0;
}

int SongSettingsPage() { return W().settingsPage; }

bool SongSettingsSheetInFront() {
  const host::HWND active = host::GetActiveWindow();
  if (!active) return false;
  for (DialogFormRecord* r : OpenFormRecords()) {
    if (!r->dialogWindow || FormOfHeader(&r->header.head.item) != SongSettingsForm()) continue;
    // A record with a page index holds a page window, whose parent is the sheet to compare with
    // the active window.
    const host::HWND sheet = r->pageIndex >= 0 ? host::GetParent(r->dialogWindow) : r->dialogWindow;
    if (sheet == active) return true;
  }
  return false;
}

int32_t SongSettingsClickKey(uint8_t key, uint8_t modifiers) {
  if (key != 'e' && key != 'p') return -2;
  if (modifiers & ~0x04) return -2;  // only the plain letter (Shift does not matter)
  if (SongSettingsFormPage() != 0 || !SongSettingsSheetInFront()) return -2;
  SongHeaderRef header(ActiveSong());
  if (!IsSong(ActiveSong())) return -2;
  const uint8_t bit = key == 'e' ? kClickWhileRecording : kClickWhilePlaying;
  // The metronome reads the switches while the song plays: changed under the
  // edit lock.
  {
    CurrentSongScope scope(ActiveSong());
    dirty();
    // Only the key's bit flips: with switches 0x01, 'e' gives 0x03, which turns the click off
    // while recording.
    header.SetClickSwitches(static_cast<uint8_t>(header.ClickSwitches() ^ bit));
    EndSongEdit();
  }
  // Notices and the redraw follow once the edit has ended and its scope has closed.
  ClickSwitchesChanged(ActiveSong());
  RefreshFormWindows(SongSettingsForm());
  return 0;
}

}  // namespace orvandel
