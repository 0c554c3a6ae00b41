// The six score settings dialogs: form trees over the song's global score
// format (item 12 of its GlobalObjectList), shown as native dialogs by the
// form-to-dialog bridge.
//
//   0 "Score: Global Format": page margins, the distances between lines
//     and above the first page's first line, bars per line, spacing by
//     duration, the page count, the left-margin and last-line options, which
//     launches the score shows, and the distance unit;
//   1 "Score: Numbers && Names": page numbers (position, the first page's
//     number hidden, a prefix), bar numbers (every n bars or at each line,
//     top/bottom staff only, counting multi-bar rests, at double bars),
//     instrument names, and the font, size and face of these numbers;
//   2 "Score: Guitar Tablature": the twelve tunings, one shown at a time
//     (name, string count, string pitches);
//   3 "Score: Clefs && Signatures": the notation options, the size step of
//     clef changes inside a line and the bar line at a line start;
//   4 "Score: Extended Layout Parameters": dot distances, stem length, line
//     widths, the bar line gap, bracket and brace measures, accidental
//     distances and beam slopes;
//   5 "Score: Midi Meaning": the drum group names, one shown at a time, and
//     the sustain pedal's height.
//
// The dialogs edit one copy of the record (the dialogs' copy, with the shown
// tuning and drum group name beside it), taken from the song when a dialog
// opens.  Every walk of a settings form first brings copy and song together:
// what a dialog changed is stored into the song's item (under the edit
// lock, with layout slot 0 following the page distances) and into the
// working copy, every display list of the song is emptied and the score
// windows lay out again; what changed in the song meanwhile is taken into
// the copy.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/song_pointers.h"
#include "platform/text.h"

namespace orvandel {

inline constexpr int kScoreSettingsDialogs = 6;

// The form of settings dialog n (0-5), null outside.
SpecItem* ScoreSettingsForm(int dialog);
// The dialog's title as its window shows it (the text tables' "&&" is a
// menu label's '&'); "" outside 0-5.
const char* ScoreSettingsTitle(int dialog);

// The label of dialog n's menu entry (its text-table text, "&&" kept for
// the menu's '&'); 0 outside 0-5.
TextID ScoreSettingsMenuText(int dialog);
// Opens settings dialog n (0-5) on the active song, or brings it to the
// front; answers 1, or 0 for no song (the "no song active" alert) or a
// number outside 0-5.  The score window's local menu entries call this.
int OpenScoreSettings(int dialog);
// The same as a menu command: `value` is the dialog number; with 0x100 added
// it only answers whether the entry is enabled (a song is active).
int ScoreSettingsCommand(int value);

// The song the dialogs edit (0 before one opened).
SongPtr ScoreSettingsSong();
// Brings the dialogs' copy and the song together (what every walk of a
// settings form does first).
void SyncScoreSettings();
// Redraws every open settings dialog (their custom fields draw themselves).
void RedrawScoreSettingsDialogs();

// The tuning (0-11) and drum group (0-63) the dialogs show.
int ShownTuning();
int ShownDrumGroup();

// Tests: closes nothing, forgets the copy and the song.
void ResetScoreSettingsForTesting();

}  // namespace orvandel
