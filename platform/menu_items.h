// Texts of menu items that the program changes while it runs.
//
// ENTRY POINT.  The work on menus from form trees replaces this file.
// Until then the text of the Undo item (the first item of the Edit menu)
// is only kept here for the menus to read.
#pragma once

namespace orvandel {

// Sets the text the Undo item shows (the pointer is kept, not the text).
void SetUndoMenuText(const char* text);
// The text last set, null before any.
const char* UndoMenuText();

}  // namespace orvandel
