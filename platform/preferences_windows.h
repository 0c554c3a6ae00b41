// The windows that edit the preferences and the song settings: the Global
// Preferences dialog and the Song Settings sheet.
//
// Both are shown by the form-to-dialog bridge from the forms of
// platform/preferences_forms.h: an open one is brought to the front
// instead of a second.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr char kNoSongActiveAlert[] = "[1][No Song Active|Please Open Song first][Exit]";
// The menu word of "Recording Options...": argument 0, enabled state asked
// with 0x100.
inline constexpr int kRecordingOptionsCode = 256;

// The Global Preferences window on `page` (the menu item uses page 0, the
// engine's alert the page last shown: -1).  Opening it marks the
// preferences changed.
void OpenPreferencesWindow();
void OpenPreferencesPage(int page);
// The page the window shows (or would show).
int PreferencesPage();
// The Song Settings sheet of the top song; without one the alert "No Song
// Active".
void OpenSongSettings();
// The menu command "Recording Options...": with 0x100 in the flags it
// answers whether it is enabled (a song is active); otherwise the low byte
// (0 from the menu) becomes the song's settings page and the sheet opens.
int32_t SongSettingsCommand(int32_t flags);
// The settings page the command stored last.
int SongSettingsPage();
// Whether the Song Settings sheet is the active window.
bool SongSettingsSheetInFront();
// The sheet's keys: while it is the active window on its page 0, 'e'
// toggles "Click while recording" and 'p' "Click while playing" (0, the
// key used); any other key, or Ctrl or Alt held, gives -2.
int32_t SongSettingsClickKey(uint8_t key, uint8_t modifiers);

}  // namespace orvandel
