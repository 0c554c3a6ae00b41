// Window commands of the Windows menu, window titles in that menu, key
// translation, window dragging, the cursor under the mouse and its ring of
// saved shapes, drawing brackets for code that draws outside a paint, and
// small helpers.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "host/types.h"
#include "platform/handle_memory.h"
#include "platform/key_state.h"
#include "platform/pattern_fill.h"
#include "platform/window_hooks.h"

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
// The key being handled (TranslateKey, CurrentKeyCode, CurrentKeyCharacter,
// CurrentVirtualKey, ClickKind) is in platform/key_state.h.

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
// FillPattern8 is in platform/pattern_fill.h.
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
// The current document's file specification (kFileSpecSize bytes,
// platform/window_hooks.h).  1, or 0 without a current document.
int GetDocumentFileSpec(uint8_t* out);

// Tests.
void ResetWindowCommandsForTesting();

}  // namespace orvandel
