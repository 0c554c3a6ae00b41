// The forms of the Global Preferences dialog and the Song Settings sheet,
// shown as native dialogs by the form-to-dialog bridge.
//
// Preferences: a page selector choosing between the general page (the
// catch options of bytes 325 and 339) and the display page (the interface
// look at byte 8849, whose change draws every window again), the language
// field (byte 8848, whose change tells that it takes effect at the next
// start) and an OK button.  Its data is the whole preferences record.
//
// Song Settings: a page list (one sheet page per entry) choosing between
// the click page (the click switches of the song's byte 306) and the MIDI
// page (the bank-select format at byte 350).  Its data is the song block.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// The page values the forms are bound to.
uint8_t& PreferencesFormPage();
uint8_t& SongSettingsFormPage();

SpecItem* PreferencesForm();
SpecItem* SongSettingsForm();

// The song bits of the click page.
inline constexpr uint8_t kClickWhilePlaying = 0x10;
inline constexpr uint8_t kClickWhileRecording = 0x20;

}  // namespace orvandel
