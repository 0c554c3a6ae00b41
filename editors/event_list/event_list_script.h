// The script command that lists what the front event list window shows:
//   event-list list
//   event-list tempo
// logs the window's state (of the tempo list window with `tempo`), then
// one line per row in view, top down:
//   event-list "TITLE"
//   filter MASK scroll Y rows N header X Y
//   row R "TEXT" selected S box X Y W H
// (R counts the list's rows from 0, TEXT is the row's text cells at their
// columns, 48 characters with trailing blanks cut, S 0 or 1, the box in
// screen coordinates; X Y the header column's top left on the screen).
// Registered when the program starts.  User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

void RegisterEventListScriptCommands();
// The row's text: its text cells written at their columns.
std::string EventRowText(Ptr32 event);
// The lines `event-list list` logs for a window (its screen origin added
// to the boxes).
std::vector<std::string> EventListLines(EditorWindowPtr window, int screenX, int screenY);
// Runs one step; "" on success, else the reason.
std::string RunEventListStep(const std::vector<std::string>& args);

}  // namespace orvandel
