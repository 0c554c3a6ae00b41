// Key commands: the dispatcher that turns a key press into the command
// assigned to it, the default assignments, and the names and drawing of
// assigned keys.
//
// A pressed key becomes a KeyAssignment (the six-byte form of the
// preferences): the key character (lower case) with flag bit 0 clear, or
// the virtual key with bit 0 set for a key without character; the current
// modifiers; flag bit 2 for the numeric keypad and extended keys.  The
// assignments are searched in id ranges that give the window's own
// commands precedence over the global ones (platform/key_command_table.h
// has the groups).  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/key_assignment_drawing.h"
#include "platform/key_command_table.h"
#include "platform/key_names.h"
#include "platform/preferences.h"

namespace orvandel {

struct WindowRecord;

// kUndoKeyCommand, the key command that Undo is assigned to, is in
// platform/key_names.h.
// Ids of the commands that run without a song.
inline constexpr int kNewCommand = 751;
inline constexpr int kOpenCommand = 752;
inline constexpr int kImportCommand = 758;
inline constexpr int kQuitCommand = 760;
// A key counts as a fast repeat within this many UI ticks (750 ms).
inline constexpr uint32_t kFastRepeatTicks = 150;
inline constexpr size_t kTypedNameSize = 20;
inline constexpr int kKeyNotUsed = -2;

// FindKeyCommand modes.
inline constexpr int kKeyModeReport = 0;
inline constexpr int kKeyModeRun = 1;
inline constexpr int kKeyModeSelect = 2;
inline constexpr int kKeyModeRunGlobal = 3;

// ---- dispatch -----------------------------------------------------------------------
// The key just translated (TranslateKey) as an assignment, with the
// modifiers held when its key message was sent (not those held now).
KeyAssignment PressedKey();
// The program's key entry for a window (null: the key hook, no window).
// Answers -2 when the key was not used, else the command's result.
int32_t HandleKeyCommand(WindowRecord* window);
// The same for a window of a given type (0: none) and a given key; the
// form HandleKeyCommand runs once it knows both.
int32_t HandleKeyCommandFor(int windowType, const KeyAssignment& key);
// Searches the assignments for the key in `context` (0: global commands
// only) and runs, reports or selects the command (mode 1 run, 0 report,
// 2 select in the Key Commands window, 3 run without a window).  -2 when
// nothing matched.
int32_t FindKeyCommand(const KeyAssignment& key, int context, int mode);
// 1 when an assignment with an id in low..high (searched from high down)
// matched and its command was found in a group that fits.
int MatchRange(const KeyAssignment& key, int context, int mode, int low, int high);
// 1 when `id` is an entry of a group fitting the context (ids 751-760 are
// left to the global search when a window context is given); then runs it.
int FindCommandInGroups(int id, int context, int mode);
// Runs (modes 1, 3), reports (0) or selects (2) an entry of a group.
int32_t RunCommandEntry(int group, const KeyCommand& entry, int mode);
// The id of the command RunCommandEntry is running (0 outside it).
int RunningKeyCommandId();
// Inside a run of RunCommandEntry: the active document's changed flag back
// to what it was before the key.  The run marks the document changed for
// the commands that edit it; the document commands (New, Open, Close, Save,
// Quit) read the flag as it was, so an untouched song is not asked about.
void RestoreChangedFlagBeforeKey();
// The UI time of this key; sets the fast-repeat flag when it comes within
// 150 ticks of the previous key, and ends a fast wind otherwise.
uint32_t KeyRepeatCheck();
bool FastRepeat();
// True while the last key's virtual key is still held down.
bool KeyHeld();
// The typed-letter count; reset (with the typed name) when the key does
// not continue a typed name.
int TypedKeyCount(int context);
// The typed name so far (at most 20 characters).
const std::string& TypedName();

// ---- assignments -----------------------------------------------------------------------
// Writes an entry's default assignment from its text.
void ParseDefaultKey(const KeyCommand& entry);
// The assignment a command text gives (the MIDI part zero).
KeyAssignment DefaultKeyOfText(const char* text);
// Every assignment from the resource PREF 128 (6000 bytes from its offset
// 438), or, when it is missing or short, from every entry's text.
void ReloadDefaultKeys();
// The resource PREF 128 (null when missing) and its size; release frees
// it.
const uint8_t* LoadDefaultPreferencesResource(bool release, uint32_t* size = nullptr);

// ---- names and drawing --------------------------------------------------------------------
// The names of keys (KeyName, VirtualKeyName, KeyCommandText) are in
// platform/key_names.h, the drawing of one assignment (DrawKeyAssignment,
// KeyAssignmentWidth, ModifierIconsWidth) in platform/key_assignment_drawing.h.
// The Key Commands list's columns: four 12-pixel modifier slots (Shift,
// Alt, Ctrl, empty) or " (all)"; the key 48 pixels right; the name 96
// pixels right with " *" before key-only functions.
void DrawModifierColumn(int x, int y, const KeyAssignment& assignment);
void DrawKeyColumn(int x, int y, const KeyAssignment& assignment);
void DrawCommandName(int x, int y, const KeyCommand& entry);
void DrawCommandRow(int x, int y, const KeyCommand& entry);

// ---- the Edit commands --------------------------------------------------------------------
// The entry whose routine and code a menu item runs (so menus can show its
// key); null when none.
const KeyCommand* FindCommandEntry(KeyCommandRoutine routine, int code);
// Undo, Cut, Copy, Paste, Clear, Select All (codes 0-5): the open text
// field's handler while one is edited, else EditCommandInWindow.
int32_t EditCommand(int code);
// Runs the front window's own menu item of that Edit text with the front
// editor window current.  Undo (code 0) with a song window in front that
// has no Undo item of its own runs the song's undo inside that window
// (with no window in front, in the top song).
int32_t EditCommandInWindow(int code);
// Whether the front window is a song window without an Undo item of its
// own, or no window is in front while a song is open: Undo is then the
// song's.
bool FrontWindowUndoesSong();
// The Edit item text of a code: 0 the current undo text, 1-5 the items.
std::string EditItemText(int code);
// The text that names the front window's own item of an Edit code: the
// Edit item text, except that a window whose Undo item keeps the plain
// Undo label (and has no item of the undo text) is named by that label.
std::string FrontWindowEditItemText(int code);

// Forgets the last matched command, so the next key is searched afresh.
void ForgetLastKeyCommand();
// Whether an assignment matches a pressed key: the same key byte, the same
// modifiers (or the any-modifier bit), the same virtual-key and keypad bits.
bool AssignmentMatchesKey(const KeyAssignment& assignment, const KeyAssignment& key);

// Tests: the dispatcher state as at start.
void ResetKeyCommandsForTesting();

}  // namespace orvandel
