// The "Video Player Settings" dialog: a floating dialog with the current
// song's SMPTE start of its movie (typed as a time code in the form the
// preferences choose) and the switch "Enable Audio of Video".  A change
// is stored in the song's VideoSettings at once; a new SMPTE start moves
// the open video window's movie to it.
//
// The dialog's fields are a copy the form binds (never the song's own
// bytes, which move when the song's lists grow): every walk of the form
// brings the copy up to the current song's settings and stores what was
// typed or switched.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "forms/timecode_values.h"

namespace orvandel {

inline constexpr char kVideoSettingsTitle[] = "Video Player Settings";
inline constexpr int kVideoSettingsX = 30, kVideoSettingsY = 30;
inline constexpr int kVideoSettingsWidth = 250, kVideoSettingsHeight = 70;
// The typed SMPTE start: at most this many characters.
inline constexpr int kSmpteStartTextLength = kTimecodeTextLength + 4;

// What the dialog's form binds.
struct VideoSettingsDialogData {
  char smpteStart[kSmpteStartTextLength + 1] = {};
  uint8_t audio = 0;  // bit 0: "Enable Audio of Video"
};

// "Video Settings...": opens the dialog (an open one comes to the front);
// nothing without a song.
void VideoSettingsDialog();
// A change of the dialog: the open video window takes the stored SMPTE
// start and follows it at once; the audio choice applies when a movie is
// next opened.
void VideoSettingsChanged();

// The dialog's form and the copy it binds (tests).
SpecItem* VideoSettingsForm();
VideoSettingsDialogData& VideoSettingsDialogFields();

}  // namespace orvandel
