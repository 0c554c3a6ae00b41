// Window commands of the Windows menu, window titles in that menu, key
// translation, window dragging, the cursor under the mouse and its ring of
// saved shapes, drawing brackets for code that draws outside a paint, and
// small helpers.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "host/types.h"
#include "platform/handle_memory.h"

namespace orvandel {

struct WindowRecord;

// ---- Windows-menu commands (flags | 0x100 only asks whether enabled) -----------
int ZoomWindowCmd(int flags);
int CloseWindowCmd(int flags);
// Value bit 0 set: larger (+1), else smaller (-1).
int ZoomStepCmd(int flags);
int NextWindowCmd(int flags);
// Value 1: horizontally.
int TileWindowsCmd(int flags);
int StackWindowsCmd(int flags);

// Removes the document entries of the Windows menu, refreshes the MDI
// entries and adds the document entries again.
void RefreshWindowMenu();
// 1 when an entry with a command id from 1600 to 1799 shows `text` after its
// first blank.
int IsTitleInWindowMenu(const char* text);

// ---- key state ---------------------------------------------------------------------
// 1 with the current key code, key character and virtual key set; 0 for
// Shift, Ctrl and Alt alone.
int TranslateKey(uint32_t virtualKey, uint32_t keyFlags);
uint16_t CurrentKeyCode();
uint8_t CurrentKeyCharacter();
uint32_t CurrentVirtualKey();
// 0 after a key, 1 single click, 2 double click.
int ClickKind();
void SetClickKind(int kind);

// ---- mouse and cursor ------------------------------------------------------------------
// Win32 drags the port's window by its title.
void DragWindowByTitle();
// The wanted cursor shape (set by the editors' hover code) and the shape set
// last; unless forced nothing happens while they are equal.
void SetWantedCursorShape(uint32_t shape);
uint32_t WantedCursorShape();
void UpdateCursorUnderMouse(bool force);
void UpdateCursorUnderMouse();
int GetMouseButtons();
// A ring of 4 shapes: push stores the current shape and shows the busy
// cursor; pop shows the stored shape (the arrow for 0).
void PushCursor();
void PopCursor();
int CursorRingTop();

// ---- drawing brackets ------------------------------------------------------------------------
// For code that draws outside a paint.  Nested brackets draw into one
// offscreen buffer (when offscreen drawing is enabled), which reaches the
// window once, when the outermost bracket ends.
void BeginDrawing(bool saveColors);
void EndDrawing();
// Starts offscreen drawing and erases the buffer (1), unless the port
// already draws offscreen (0).
int BeginOffscreenErase();
void SetOffscreenDrawing(bool enabled);
bool OffscreenDrawingEnabled();
bool DrawingOffscreen();
// How many times a bracket copied the buffer to a window (tests, benchmarks).
int OffscreenCopies();

// ---- small helpers ------------------------------------------------------------------------------
// Fills the box with an 8 x 8 one-bit pattern (8 bytes, one a row: a set bit
// in the text colour, a clear one in the background colour).  The brush is
// rebuilt only for another pattern address; null releases it.
void FillPattern8(int x, int y, int w, int h, const uint8_t* pattern);
// A one-pixel vertical line from y over `length` pixels (upwards when
// negative); nothing for 0.
void DrawMarkerLine(int x, int y, int length);
// Busy-waits until the millisecond tick advanced by n x 60 / 1000 (the
// product taken as signed 16 bits).
void DelayTicks(int n);
// The wait in milliseconds DelayTicks makes for n.
int DelayTicksMilliseconds(int n);
void BeepAndDelay(int n);
// The handle's state byte before it was locked (the memory result cleared).
uint8_t HLockSaveState(Handle handle);
// The current document's 522-byte file specification: a 16-bit volume word
// (0: this system has no drives) and the zero-terminated folder path.  1,
// or 0 without a current document.
inline constexpr size_t kFileSpecSize = 522;
int GetDocumentFileSpec(uint8_t* out);

// Tests.
void ResetWindowCommandsForTesting();

}  // namespace orvandel
