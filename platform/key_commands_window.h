// The Key Commands window's state and keys: the selected command, the learn
// buttons, learning a key (Backspace clears it) with the conflict report,
// and finding the command of a pressed key.
//
// PARTLY AN ENTRY POINT.  The window itself (window type 5: the list with
// its filters and search text, the header with the assignment and the
// learn buttons) is not built; what a key does in it is here.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/preferences.h"

namespace orvandel {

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

// Tests: nothing selected, no learning.
void ResetKeyCommandsWindowForTesting();

}  // namespace orvandel
