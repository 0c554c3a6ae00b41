// The forms of the Global Preferences dialog and the Song Settings sheet,
// shown as native dialogs by the form-to-dialog bridge.
//
// Preferences: a page selector choosing between the general page (the
// catch options of bytes 325 and 339, the Undo question, the MIDI file
// export's single-sequence rule and the sequence names' last edit function)
// and the display page (the interface look at byte 8849, whose change
// draws every window again, and the song position line's width), the language
// field (byte 8848, whose change tells that it takes effect at the next
// start) and an OK button.  Its data is the whole preferences record.
//
// Song Settings: a page list (one sheet page per entry) choosing between
// the click page and the MIDI page.  Its data is the song block.  The
// click page holds the click switches and the song's recording fields:
//   - the click switches (byte 306 bits 0 and 1);
//   - the record track (+292): a change goes through the record-track
//     change of the recording side (clamped to the record folder's tracks,
//     a running pass cut or restarted, the thru target following) and posts
//     the record-state notice;
//   - the record mode, the restart switch (+235): whether a record-track
//     change while recording starts a new pass; the "announce empty passes"
//     option (+309 bit 4), which only matters with it, is greyed while it
//     is off and redrawn when it changes;
//   - "keep controller streams unthinned" (+309 bit 6);
//   - the thru value, the object with no thru (+126): while the record
//     track's instrument is that object the input plays no thru; a change
//     makes the record track's instrument the thru target again;
//   - the bank-select format (+350) the song's program changes are sent
//     with;
//   - the pre-roll (+322) a recording starts with.
// The MIDI page holds the chase settings: which kinds of events are sent
// again when playback starts or jumps inside the song (the high byte of the
// chase word +342, where a set bit excludes its kind), which controllers,
// and the chase options (+344, +345 bit 0).
// The click switches, the record mode and options, the pre-roll, the
// bank-select format and the chase settings, which the engine reads while
// it plays, are edited in the song's DisplayHeader copy (brought up to the
// song's values at every walk of the form) and each change is applied to
// the song with the engine kept out of it.  The record track field shows
// the song's value and stores nothing itself: its change stores the new
// track under the edit lock too (while a pass runs, the recording side's
// record-track change does, which cuts or restarts the pass).
// Every change brings the engine's copies of the song's lists up to date.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/song_pointers.h"

namespace orvandel {

// The page values the forms are bound to.
uint8_t& PreferencesFormPage();
uint8_t& SongSettingsFormPage();

SpecItem* PreferencesForm();
SpecItem* SongSettingsForm();

// The song's click switches (byte 306) were changed by the form or its
// keys: the transport's shown copy follows, the record-state notice tells
// the windows and the engine's copies of the song's lists are refreshed.
void ClickSwitchesChanged(SongPtr song);

// The song bits of the click page (byte 306; bit 4, "clicks sound", is
// not the form's).  Bit 1 set means no click while recording, as the
// metronome reads it: the "Click while recording" box shows checked while
// it is clear.  kClickWhileRecording is the bit that box (and its key)
// toggles.
inline constexpr uint8_t kClickWhilePlaying = 0x01;
inline constexpr uint8_t kNoClickWhileRecording = 0x02;
inline constexpr uint8_t kClickWhileRecording = kNoClickWhileRecording;
// The record options of byte 309 the form shows.
inline constexpr uint8_t kRecordAnnounceEmptyPasses = 0x10;
inline constexpr uint8_t kRecordKeepControllerStreams = 0x40;
// The chase fields (the song header's chase kinds and its two option
// bytes): one bit per excluded kind (bit 1 notes, bits 2-7 the status
// nibbles 0xA-0xF; all of them set switch the chase off), and the options.
inline constexpr uint8_t kChaseNoNotes = 0x02;
inline constexpr uint8_t kChaseNoPolyPressure = 0x04;
inline constexpr uint8_t kChaseNoControllers = 0x08;
inline constexpr uint8_t kChaseNoPrograms = 0x10;
inline constexpr uint8_t kChaseNoChannelPressure = 0x20;
inline constexpr uint8_t kChaseNoPitchBend = 0x40;
inline constexpr uint8_t kChaseNoSysEx = 0x80;
inline constexpr uint8_t kChaseNoControllers0 = 0x01;
inline constexpr uint8_t kChaseNoControllers64 = 0x02;
inline constexpr uint8_t kChaseNoOtherControllers = 0x04;
inline constexpr uint8_t kChaseIgnoreChannels = 0x08;
inline constexpr uint8_t kChaseNoneWhileRecording = 0x10;
inline constexpr uint8_t kChaseResetFirst = 0x20;
inline constexpr uint8_t kChaseNotesIgnoreSustain = 0x40;
inline constexpr uint8_t kChaseNotesWhileRecording = 0x01;
// The ranges of the two number fields.
inline constexpr int32_t kRecordTrackFieldMaximum = 9999;
inline constexpr int32_t kNoThruObjectFieldMaximum = 32767;

}  // namespace orvandel
