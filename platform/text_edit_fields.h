// Text-edit fields: one native EDIT window laid over the program's own
// drawing for typed text (the form engine's in-place text box, the score's
// text entry).  A field is made in the current port's window, read back when
// the entry ends and destroyed.  Every operation takes the field's window.
//
// Keys: Return ends the open entry (CloseTextEditBox in the entry's window)
// and never reaches the control; other key-downs become the program's key
// code and go first to the open entry's key step, which consumes them by
// answering 0; key-ups go only to the key step (with the key-up flag).
//
// Alignment code of a field: 0 left, 1 centred, any other value right.
//
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"
#include "host/user/structs.h"

namespace orvandel {

struct WindowRecord;

// The form engine's font description.
struct TEFontSpec {
  int16_t fontId = 0;  // negative: the port's current font
  int16_t style = 0;   // 1 bold, 2 italic, 4 underline
  int16_t size = 0;    // pixels
  int16_t extra[3] = {0, 0, 0};
  friend bool operator==(const TEFontSpec&, const TEFontSpec&) = default;
};

// TESetFont parts.
inline constexpr int kTEFontId = 0x01;
inline constexpr int kTEFontStyle = 0x02;
inline constexpr int kTEFontSize = 0x04;
inline constexpr int kTEFontExtra = 0x08;
inline constexpr int kTEFontToggleStyle = 0x20;
inline constexpr int kTEAllParts = kTEFontId | kTEFontStyle | kTEFontSize | kTEFontExtra;

// TEGetText's buffer and the text it holds for a longer field.
inline constexpr size_t kTETextBuffer = 10240;
inline constexpr const char* kTEOverflowText = "TEGetText buffer overflow";

// One-shot style bits for the next field (cleared by every TENew).
uint32_t& TEExtraStyle();
// The open text entry and whether it is the score's: set by the code that
// opens a field, read by the key routing.
void SetOpenTextEntry(WindowRecord* entryWindow, bool scoreEntry);
WindowRecord* OpenTextEntry();
bool IsScoreTextEntry();
// The close-after-edit flag: while positive, ending the form engine's text
// box queues the close of the current window and sets it to 255.
int& CloseAfterEditFlag();

host::HWND TENew(const host::RECT& textRect, const TEFontSpec* spec, int alignment);
void TEDispose(host::HWND field);
void TESetText(const char* text, host::HWND field);
// The cell holding the address of the 10,240-byte text buffer.
char** TEGetText(host::HWND field);
void TEDelete(host::HWND field);
void TECut(host::HWND field);
void TECopy(host::HWND field);
void TEPaste(host::HWND field);
void TESetSelect(int start, int end, host::HWND field);
void TESelectAll(host::HWND field);
void TEActivate(host::HWND field);
// A click at x, y (client coordinates of the field's parent).
void TEClick(int x, int y, bool shift, host::HWND field);
void TESetRect(const host::RECT& textRect, host::HWND field);
void TEMove(const host::POINT& point, host::HWND field);
host::HWND TEEditWindow(host::HWND field);
host::HWND TEGetEditWindow(host::HWND ignored, host::HWND field);
bool IsEditClass(host::HWND window);
// The spec of the field's present font; *lineHeight gets 16.
TEFontSpec TEGetFontSpec(host::HWND field, int* lineHeight = nullptr);
void TESetFont(int parts, const TEFontSpec& spec, host::HWND field);

// The window rectangle of a field for a text rectangle, before the frame is
// added.
host::RECT TEFieldRect(const host::RECT& textRect, int alignment);

// Tests.
void ResetTextEditFieldsForTesting();

}  // namespace orvandel
