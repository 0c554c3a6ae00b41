// The keyboard window (type 31): a piano keyboard on which the mouse plays
// notes through the record track's instrument.  The window's layout word
// (its parameter view word) picks one of two layouts: 0 "CPU" (94 x 175,
// nothing drawn by the content routine) and 1 "Keyboard" (429 x 46, the
// keyboard item).  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct WindowRecord;

struct KeyboardLayout {
  const char* title;
  int16_t width, height;
};
inline constexpr int kKeyboardLayouts = 2;
const KeyboardLayout& KeyboardLayoutOf(int layout);
// The keyboard item's place in the content: 4 pixels in, 1 down.
inline constexpr int kKeyboardItemX = 4;
inline constexpr int kKeyboardItemY = 1;
// The keys' picture of the skin set (descriptor 6), drawn over the item
// box; without the skins the keys are drawn from their geometry.
inline constexpr int kKeyboardPicture = 3206;
// The fourth view byte's bit the content routine sets when it drew.
inline constexpr uint8_t kView4KeyboardDrawn = 0x10;
// The search flags of the menu command (to front, open, toggle).
inline constexpr uint32_t kKeyboardSearchFlags = 21;

// Layout 0 or 1 (others: nothing): the template takes the layout's width,
// height, title and layout word, then the window is found or opened with
// the search flags.  Answers the record of the window found or opened;
// null when none is open afterwards or the toggle flag closes it.
WindowRecord* OpenKeyboardWindow(int layout, int32_t sequence, uint32_t searchFlags);
// The menu command "Open Keyboard Window" (the argument the layout; with
// 0x100 it answers whether it is enabled).
int OpenKeyboardCommand(int argument);

// A new keyboard window gets its content routine and its state (a note
// still sounding from it ends when the window goes).
void InstallKeyboardWindow(WindowRecord* record);
// The window's state, which ends the keyboard's sounding note when the
// window goes.
void AttachKeyboardState(EditorWindowPtr window);
// The content routine: in layout 1 the keyboard item drawn (or offered to
// hit walks), bit 4 of the fourth view byte set; nothing in the update
// pass.
void KeyboardProcedure(EditorWindowPtr window, int x, int y, SpecItem* item);
// The keyboard item's drawing: the keyboard picture over the item box and
// the name of every C from note 36 ("C1"), one octave apart, in the small
// font at the bottom of the box inside its C key.
void DrawKeyboard(int x, int y);
SpecItem* KeyboardItem();

}  // namespace orvandel
