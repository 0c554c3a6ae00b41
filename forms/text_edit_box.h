// The form engine's in-place text edit box: one native edit field laid
// over a box of the current window for typed entry into a form field or
// the renaming of a name a form shows.  At most one box is open.
//
// Opening (OpenTextEditBox, or EditTextAt / EditTextInField, which place
// it) closes a box that is open first, then shows the caller's text in a
// text-edit field (platform/text_edit_fields.h) of the current port's
// window, trimmed of trailing blanks, with the word the caller asked for
// (SetTextEditWordNumber) or all of it selected.  The caller installs its
// completion routine after opening (SetTextEditCompletion).  Closing
// (CloseTextEditBox: Return, a click elsewhere, another box, a command)
// copies the field's text back into the caller's buffer (at most its
// length, terminated), runs the completion once, destroys the field, posts
// the pending change notice and, when the platform's close-after-edit flag
// is set, queues the close of the current window.  Dropping the box
// (DropTextEditBox: its window goes) runs the drop routine instead and
// takes no text.
//
// The box's window is the open text entry of the text-edit fields
// (SetOpenTextEntry), which routes its keys.  A caller may also install
// routines for an entry whose field it made itself (SetOpenTextEntry, then
// SetTextEditCompletion, SetTextEditDrop and SetTextEditField): closing or
// dropping then runs them the same way.
//
// GetFontHandle answers the cached font of the font list index, alignment,
// size and style (forms/text_fonts.h).  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"
#include "song/notice_codes.h"

namespace orvandel {

struct WindowRecord;

// A box of the current window: client coordinates, width and height.
struct TextBoxRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const TextBoxRect&, const TextBoxRect&) = default;
};

// Opens the box for `buffer` (at most `length` characters; the buffer
// holds length + 1 bytes) over `box`, or over the current item's box when
// `box` is null.  A box that is open is closed first (its completion runs
// with its text).  Answers whether a field was made.
bool OpenTextEditBox(char* buffer, int length, const TextBoxRect* box);
// Opens a box of `characters` characters at x, y of the current window in
// font size index `font`, placed inside the window.
bool EditTextAt(char* buffer, int characters, int x, int y, int font);
// EditTextAt at the current item's position, in font size index 1 for an
// item less than 15 pixels high, else 2.
bool EditTextInField(char* buffer, int characters);
// Ends the box: 1 when one was open (or is closing), 0 otherwise.
int32_t CloseTextEditBox();
// Ends the box without taking its text (its window goes): runs the drop
// routine; the completion does not run and no notice is posted.
void DropTextEditBox();

// The routine the next CloseTextEditBox runs (null: none).  Installed after
// the box opened; installing one forgets the drop routine, so install the
// drop routine after it.
using TextEditCompletion = void (*)();
void SetTextEditCompletion(TextEditCompletion routine);
// The routine the next DropTextEditBox runs (null: none).
void SetTextEditDrop(TextEditCompletion routine);
// The open entry's edit field, the one the Edit commands act on (0: none).
// OpenTextEditBox sets its own; forgotten when the entry ends.
void SetTextEditField(host::HWND field);
host::HWND TextEditField();
// The word selected when the next box opens (1 the first word; 0 or less
// all text); cleared when a box closes.
void SetTextEditWordNumber(int word);
int TextEditWordNumber();

// The change notice posted once when the box closes (code 0: none).
struct PendingFieldNotice {
  NoticeCode code = 0;
  uint32_t window = 0;
  int32_t value = -4;
  uint32_t event = 0;
};
void SetPendingFieldAction(const PendingFieldNotice& notice);
PendingFieldNotice PendingFieldAction();
// Forgets the pending change notice.
void ClearPendingFieldAction();

// The open box as placed (zeros when closed), its window, and whether its
// completion is running.
TextBoxRect TextEditBoxRect();
WindowRecord* TextEditBoxWindow();
bool TextEditBoxClosing();

// The Edit commands on the open entry's field, in menu order: 0 Undo,
// 1 Cut, 2 Copy, 3 Paste, 4 Clear, 5 Select All.  With flag 0x100 only
// answers whether the command is enabled (1 or 0): Undo when the field can
// undo, Cut, Copy and Clear with a selection, Paste and Select All always.
// Otherwise it acts and answers 0; after Cut, Copy, Paste and Clear the
// score's open text edit is fitted to its text.  Without a field or for
// another code nothing is enabled or done.
inline constexpr int kTextEditQuery = 0x100;
int32_t TextEditBoxCommand(int code, int flags);
// How often CloseTextEditBox and DropTextEditBox were called (tests).
int& CloseTextEditBoxCalls();
int& DropTextEditBoxCalls();
// Tests: the box state back to closed, without running anything.
void ResetTextEditBoxForTesting();

// The font for (font id, alignment code, size in pixels, style bits 1 bold,
// 2 italic, 4 underline).
host::HFONT GetFontHandle(int fontId, int alignment, int size, int style);

}  // namespace orvandel
