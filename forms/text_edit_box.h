// The form engine's in-place text box: ending an open entry (with its text
// taken over, or dropped) and the font handles its fields are drawn with.
//
// PARTLY AN ENTRY POINT.  The form engine's own box (opening over a field,
// copying the text into the caller's buffer, the pending field action) is
// built elsewhere; the code that opens an entry today (the transport's typed
// entry) makes its field itself and installs what ending it runs.  What is
// here: the entry's window is the open text entry of the text-edit fields
// (platform/text_edit_fields.h, SetOpenTextEntry); CloseTextEditBox runs the
// installed completion routine, DropTextEditBox the installed drop routine,
// each once, both forgotten first, and the entry's window is forgotten
// afterwards unless the routine opened a new entry.  GetFontHandle makes an
// "Arial" font of the size and style once and keeps it for the run; the
// Edit commands act on the field the opener installed.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

// Ends the open text entry, its text taken over: runs the installed
// completion routine.
void CloseTextEditBox();
// Ends the open text entry without taking its text (its window goes):
// runs the installed drop routine.
void DropTextEditBox();
// The routine the next CloseTextEditBox runs (null: none); installing one
// starts a new entry: it replaces the one before and forgets the drop
// routine, so install the drop routine after it.
using TextEditCompletion = void (*)();
void SetTextEditCompletion(TextEditCompletion routine);
// The routine the next DropTextEditBox runs (null: none).
void SetTextEditDrop(TextEditCompletion routine);
// The open entry's edit field, the one the Edit commands act on (0: none);
// installed by the opener after the completion routine, forgotten when the
// entry ends.
void SetTextEditField(host::HWND field);
host::HWND TextEditField();
// The Edit commands on the open entry's field, in menu order: 0 Undo,
// 1 Cut, 2 Copy, 3 Paste, 4 Clear, 5 Select All.  With flag 0x100 only
// answers whether the command is enabled (1 or 0): Undo when the field can
// undo, Cut, Copy and Clear with a selection, Paste and Select All always.
// Otherwise it acts and answers 0.  Without a field or for another code
// nothing is enabled or done.
inline constexpr int kTextEditQuery = 0x100;
int32_t TextEditBoxCommand(int code, int flags);
// How often CloseTextEditBox and DropTextEditBox were called (tests).
int& CloseTextEditBoxCalls();
int& DropTextEditBoxCalls();

// The font for (font id, alignment code, size in pixels, style bits 1 bold,
// 2 italic, 4 underline).
host::HFONT GetFontHandle(int fontId, int alignment, int size, int style);

}  // namespace orvandel
