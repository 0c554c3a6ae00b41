// The routines the key commands run, and what the key-command dispatcher
// asks of parts that are built elsewhere.
//
// Each routine takes its command's code and works in the current editor
// window where it needs one.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/preferences.h"

namespace orvandel {

// Record, Play, Pause, Stop, Rewind, Forward, Fast Rewind, Fast Forward
// (codes 0-7); Record runs RecordCommand (0).
int32_t TransportKeyCommand(int32_t code);
// The metronome click switch of the current mode (ToggleClickForMode).
int32_t MetronomeKeyCommand(int32_t code);
// Opens the tempo list, event list, arrange, track mixer, score, matrix or
// transport window (codes 0-6) for the current song.
int32_t OpenWindowKeyCommand(int32_t code);
// Open Movie (code 0: "Video Player...") and Open Movie Again (1: the
// video window on the stored movie, without asking).
int32_t MovieKeyCommand(int32_t code);
// The File commands (codes 0-10: New, Open, Close, Save, Save as, Revert,
// Page Setup, Print, Import, Export, Quit): the document commands and the
// printing commands (forms/print_settings.h).
int32_t DocumentKeyCommand(int32_t code);
// Undo, Cut, Copy, Paste, Clear, Select All (codes 0-5): EditCommand.
int32_t EditKeyCommand(int32_t code);
// Smaller and Larger View, Close Window, Close Window or Song, Zoom Window,
// Tile, Tile horizontally, Stack (codes 0-7).
int32_t WindowKeyCommand(int32_t code);
// Close Window or Song: when the front window shows the active song and
// another window shows it too, just the front window is closed (as Close
// Window does, at the next idle pass); otherwise the song is closed (the
// Close command, with its save question; -128 when it was cancelled).
// With flag 0x100 it only answers whether it is enabled: with a front
// window or an active song.
int32_t CloseWindowOrSongCmd(int flags);
// Zoom Horizontal Out and In, Zoom Vertical Out and In (codes 0-3: the
// window's zoom controls, editors/common/zoom.h's ZoomKeyCommand); Page Up,
// Down, Left, Right, Top, Bottom, Left-most and Right-most (codes 4-11): an
// event or tempo list pages through its rows
// (editors/event_list/event_list_scroll.h), any other editor window scrolls
// by its visible size or to its ends (forms/scrolling.h's ScrollByKey).
int32_t ViewKeyCommand(int32_t code);
// Deselect All, Toggle Selection, Scroll To Selection, Note Overlap
// Correction, Note Force Legato (codes 0-4) on the current window's
// sequence; Scroll To Selection is the event and tempo lists' own in those
// windows, else the catch command (editors/matrix/matrix_catch.h).
int32_t SelectionKeyCommand(int32_t code);
// The arrange window's keys (codes 0-5): previous and next track (the
// record track one up or down), previous and next object on the record
// track, Create Track and Delete Track as the Track menu has them.
int32_t ArrangeKeyCommand(int32_t code);
// Next Event, Previous Event, Next Staff, Previous Staff (codes 0-3) in the
// score window (score/edit/score_select_next.h).
int32_t ScoreKeyCommand(int32_t code);
int32_t EventListKeyCommand(int32_t code);

// ---- what the dispatcher asks of other parts --------------------------------
// Whether the form engine is tracking a field interaction (its
// field-tracking word, forms/field_clicks.h).
bool FieldInteractionInProgress();
// The Song Settings sheet's keys ('e', 'p' on its page 0, see
// SongSettingsClickKey); -2 when the key is not used.
int32_t SongSettingsKey(const KeyAssignment& key);
// The Key Commands window's keys and selection are in
// platform/key_commands_window.h.
// The menus' key texts built again after the assignments changed (every
// item of the bar); counts its calls.
void RefreshMenuTexts();
int RefreshMenuTextsCount();
// The open text entry's handler of an Edit code (the text box's Edit
// commands): 0.
int32_t TextFieldEditCommand(int code);
// Runs the front window's own menu item whose label (without '&' and the
// shortcut) is `text`, inside that window, when it is enabled: 1 when one
// ran, else 0.
int32_t RunFrontWindowMenuItem(const std::string& text);
// Whether the front window has such an item and its handler enables it.
bool FrontWindowMenuItemEnabled(const std::string& text);
// Whether the front window has an item of that name, enabled or not.
bool FrontWindowHasMenuItem(const std::string& text);
// (The modifier icons of the key assignments are platform/modifier_icons.h.)

}  // namespace orvandel
