// ENTRY POINT.  The score's own in-place text edit (a text object being
// typed into on a staff) is built elsewhere; what the form engine's text
// box calls into it is here.  Its open edit is the text-edit fields' open
// entry marked as the score's (SetOpenTextEntry with scoreEntry set).
// User-interface thread only.
#pragma once

namespace orvandel::score {

// Ends the score's open text edit: for now it only forgets the open entry
// mark when the open entry is the score's (there is no score edit box yet
// to copy text from or to close).
void EndScoreTextEdit();
// Fits the score's open text edit to its text after an Edit command
// changed it: for now it does nothing (there is no score edit box yet).
void ResizeTextEditToFit();

}  // namespace orvandel::score
