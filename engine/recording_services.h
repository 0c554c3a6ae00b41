// What recording asks of other parts of the program: the Record popup, the
// recording options (the Song Settings sheet), the score style of a new take,
// the display name of an object.
//
// The popup and the options are built; they are the transport's and the
// Song Settings sheet's, reached through the engine's hook table
// (engine/engine_window_hooks.h).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

// The Record button's popup under the mouse ("Record", "Record Repeat",
// "Record Toggle", "Recording Options..."); the chosen entry runs its own
// command.
void OpenRecordPopup();
// "Recording Options...": the Song Settings sheet of the active song on
// its first page, which holds the click and recording fields (without a
// song the "No Song Active" alert).
void OpenRecordingOptions();

// (The list Delete command of Record Repeat, ListDeleteCommand, is the
// list editing's: editors/event_list/list_delete.h, reached through the
// hook deleteRecordFolderSelection.)

// (A new take's score style, AutoAssignStyle, is the score's:
// score/model/style_pass.h, reached through the hook assignTakeStyle.)

// (Whether the arrange parameter box shows Launches, and its reload, are
// the parameter block's: song/parameter_block.h.)

}  // namespace orvandel
