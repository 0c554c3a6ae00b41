// What the editor frame and the scrolling ask of the editors: the toolbar
// height, the parent folder, the divider drag, the catch switches, the song
// position line and the list windows' row limits.
//
// ENTRY POINTS, each the least its callers need until the editors build
// it; each says what it does now.  User-interface thread only.
#pragma once

#include "platform/editor_window_record.h"

namespace orvandel {

// Measures a window's toolbar: now sets a toolbar height that is still
// negative to 0.
void ComputeToolbarHeight(EditorWindowPtr window);
// Shows the parent folder of a window with a folder hierarchy: now counted.
void GoToParentFolder(EditorWindowPtr window);
int GoToParentFolderCalls();
// Drags a horizontal outline from y and answers the vertical movement: now
// answers the movement a test set (0 by default).
int DragOutlineOffset(int y);
void SetDragOutlineOffsetForTesting(int movement);
// Switch the window's catch (following the song position) off before a
// horizontal or a vertical scroll: now SwitchCatchOff of the editor
// services, counted.
void CatchOffForTimeWindow(EditorWindowPtr window);
void CatchOffForScoreFollow(EditorWindowPtr window);
int CatchOffCalls();
// The catch bit (view byte 4, bit 0x01) kept over a drag: SaveCatch
// remembers it, CatchOff clears it in the window, RestoreCatch writes the
// remembered one back.  Now only the bit, without the editors' redraw.
void SaveCatch(EditorWindowPtr window);
void CatchOff(EditorWindowPtr window);
void RestoreCatch(EditorWindowPtr window);
// Erases the song position line before pixels are moved: now counted.
void EraseSongPositionLine(EditorWindowPtr window);
int EraseSongPositionLineCalls();
// The list windows set their vertical limits in rows: now nothing.
void ListScrollLimits(EditorWindowPtr window);

void ResetFrameEditorCallsForTesting();

}  // namespace orvandel
