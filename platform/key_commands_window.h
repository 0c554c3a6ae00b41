// The Key Commands window's state and keys: the selected command, the learn
// buttons, learning a key (Backspace clears it) with the conflict report,
// and finding the command of a pressed key.
//
// The window itself (window type 5, 600 x 400): a header with the selected
// command's assignment, the learn buttons and the filter switches, then the
// list of every group name followed by its commands (modifier column, key,
// name), without the rows the filters or the search text hide; the selected
// command is always shown.  The search text is set by SetCommandSearch
// (the in-place edit field that types it belongs to the form engine).
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/preferences.h"

namespace orvandel {

struct WindowRecord;

enum class LearnMode { kNone, kKey, kSeparateKey, kMidi };

void SetLearnMode(LearnMode mode);
LearnMode CurrentLearnMode();
// Selects entry `entry` of group `group` (the list scrolls to it when the
// window is built); out-of-range values select nothing.
void SelectCommand(int group, int entry);
// The selected group and entry (-1, -1 for none).
int SelectedCommandGroup();
int SelectedCommandEntry();
// Whether the window searches repeatedly (reports stay silent then).
bool KeyCommandsSearching();
// A key in the window.  Learning: the key becomes the selected command's
// assignment (a plain Backspace clears the key, or the MIDI part in MIDI
// learn), the document is marked changed, the menus' key texts are built
// again, and another command of the same context with that key is
// reported.  Otherwise the key selects the next command it is assigned
// to, from the selected one on, wrapping; -2 when none has it.
int32_t KeyCommandsKey(const KeyAssignment& key);

// ---- the window -------------------------------------------------------------------
// Opens the window (or brings the open one to the front) with its drawing
// and clicks.  Its record, null when it could not be made.
WindowRecord* OpenKeyCommandsListWindow();
WindowRecord* KeyCommandsWindow();

// The filters and the search text (compared with the names without regard
// to case); each change redraws the list.
void SetHideUnused(bool on);
void SetHideUsed(bool on);
bool HideUnused();
bool HideUsed();
void SetCommandSearch(const std::string& text);
const std::string& CommandSearch();

// One row of the list: a group name (entry -1) or a command.
struct CommandListRow {
  int group = -1;
  int entry = -1;
};
// The rows the filters leave, in order; a group's name only when one of
// its commands is shown.
std::vector<CommandListRow> CommandListRows();
// The row of the command in that list, -1 when it is hidden.
int CommandRowIndex(int group, int entry);

// The layout in the content: the header's height, the row height, and the
// boxes of the learn buttons (0 Learn Key, 1 Learn sep. Key, 2 Learn MIDI)
// and the filter switches (3 Hide Unused, 4 Hide Used).
inline constexpr int kKeyCommandsHeaderHeight = 44;
inline constexpr int kKeyCommandsRowHeight = 14;
struct KeyCommandsBox {
  int x = 0, y = 0, width = 0, height = 0;
};
KeyCommandsBox KeyCommandsButtonBox(int button);
// The first list row drawn (the list scrolls so the selection lands mid-window).
int KeyCommandsFirstRow();
// The list's height in pixels (every row), kept for scrolling.
int KeyCommandsListHeight();

void DrawKeyCommandsWindow();
void DrawKeyCommandsHeader();
void DrawCommandList();
// A click at x, y of the content: a button toggles, a command row selects.
void KeyCommandsClick(int x, int y);

// Tests: nothing selected, no learning.
void ResetKeyCommandsWindowForTesting();

}  // namespace orvandel
