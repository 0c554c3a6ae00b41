// The score's in-place text edit (namespace score: the platform has an
// EndTextEdit of its own for the form engine's entries): one native edit field laid over the score
// at a text's alignment point, in the text's own font, that grows and
// shrinks with what is typed.  At most one is open.  It is the text-edit
// fields' open entry, marked as the score's (SetOpenTextEntry with
// scoreEntry set): the window's key step runs TextEditKeyStep (as
// score::TextEditKey, platform/editor_window_hooks.h), and the form
// engine's CloseTextEditBox ends it through EndTextEdit, which takes the
// text and runs the opener's commit routine.
//
// The opener gives two routines: the key routine, called with the
// navigation codes TextEditKeyStep makes of some keys (0 Left at the start,
// 1 Right at the end, 2 Up, 3 Down, 4 Tab), and the commit routine,
// called once with the text when the edit ends.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "forms/text_fonts.h"
#include "host/types.h"

namespace orvandel::score {

// The most characters the edit takes (the buffer holds one more).
inline constexpr int kScoreTextEditLength = 255;
// The navigation codes the key routine receives.
inline constexpr int kTextKeyLeftEdge = 0;
inline constexpr int kTextKeyRightEdge = 1;
inline constexpr int kTextKeyUp = 2;
inline constexpr int kTextKeyDown = 3;
inline constexpr int kTextKeyTab = 4;

using ScoreTextKeyRoutine = int (*)(int code);
using ScoreTextCommitRoutine = int (*)(const char* text);

// Closes any open in-place edit, then opens one in the current port's
// window with the text's alignment point at (x, y) (window pixels, on the
// baseline): the box is the text's bounds in the font, limited to the
// walk's clip rectangle.  An empty text shows as one blank, selected as a
// whole; otherwise the caret goes where the pointer is.  False (and
// nothing open) when the field cannot be made.
bool OpenScoreTextEdit(int x, int y, const char* text, const FontDescription& font, ScoreTextKeyRoutine key,
                       ScoreTextCommitRoutine commit);
// Ends the open edit: takes the field's text (at most 255 characters; a
// single blank is no text), runs the commit routine with it, closes the
// field and forgets the edit.  Answers the commit routine's result (0 when
// nothing was open).  The form engine's CloseTextEditBox calls it for the
// score's entry.
int EndTextEdit();
// Opens the edit again with a new font at the same origin (after the text
// menus changed the size or face), keeping its text; the parts of the old
// box the new one does not cover are invalidated.  An edit still in its
// first state (its blank selected) is simply ended.
void ReopenTextEdit(const FontDescription& font);
// Fits the box to its text (after each change): measured at the origin,
// limited to the kept clip; moved and sized only when the bounds changed.
void ResizeTextEditToFit();
// The key step, run in the entry's window: mode 0 after the text changed
// (a key-up), mode 1 for a key-down.  Answers 0 when the key is consumed,
// 1 when the field is to handle it.
int TextEditKeyStep(int mode);

// Whether an edit is open; its field, box (window pixels), origin and
// font; its text as the field holds it now.
bool ScoreTextEditOpen();
host::HWND ScoreTextEditField();
TextBounds ScoreTextEditBounds();
FontDescription ScoreTextEditFont();
const char* ScoreTextEditText();

// Tests: the state forgotten (the field is not destroyed).
void ResetScoreTextEditForTesting();

}  // namespace orvandel::score
