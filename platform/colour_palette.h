// The object colour palette: a floating window "Color" with a swatch for
// each of the screen colour entries 0-96 and 127.  A click gives the
// swatch's entry to the front editor window's objects; a double click
// first edits the entry's colour in the system colour dialog.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct WindowRecord;

inline constexpr int kPaletteX = 50, kPaletteY = 50;
inline constexpr int kPaletteWidth = 580, kPaletteHeight = 77;
inline constexpr int kSwatchWidth = 18, kSwatchHeight = 13;
inline constexpr int kPaletteEntryCount = 97;  // entries 0-96, then 127
inline constexpr int kPaletteExtraEntry = 127;

// Opens the palette, or brings the open one to the front.  Answers its
// record (null when it could not be made).
WindowRecord* OpenColourPalette();
// The open palette's record, null when none is open.
WindowRecord* ColourPaletteWindow();
// Where the swatch of an entry lies in the palette's content (entry 127 at
// 5, 23; entries 0-96 from 5, 5 left to right, 23 pixels apart, a row
// wrapping to x = 28 and 18 pixels lower where the next swatch would reach
// the right edge less 4).  False for an entry without a swatch.
bool SwatchPosition(int entry, int* x, int* y);
// The entry whose swatch holds the point; -1 for none.
int SwatchAt(int x, int y);
// Draws every swatch / one swatch (its colour with a sunken frame).
void DrawColourPalette();
void DrawColourSwatch(int x, int y, int entry);
// A click at x, y of the content (clickCount 2: double click).
void ColourPaletteClick(int x, int y, int clickCount);
// Gives the entry to the objects of an editor window: in the arrange window
// (unless the right button is held) the selected launches' sequences, else
// the song's current environment object.  Nothing without a window.
void ApplyObjectColour(WindowRecord* window, int entry);

// The undo name of a colour given to sequences.
inline constexpr const char* kObjectColoursUndoName = "Object Colors";

// The sequences of the selected launches in the folder the arrange window
// shows (the song's root folder when it shows none) take the entry as
// their colour: one undo step for the folder, then an absolute change of
// the played sequences' colour byte; a change posts the sequence-parameter
// notice for the window.
void ColourSelectedSequences(EditorWindowPtr window, int entry);
// The song's current environment object (the one its header names) takes
// the entry in the low 7 bits of its colour byte (bit 7 kept), stored under
// the edit lock, and the object-parameter notice is posted for the window.
void ColourCurrentObject(EditorWindowPtr window, int entry);
// The entry the last of the two above was given (-1 before any, and after
// the reset).
int LastSequenceColour();
int LastObjectColour();
void ResetObjectColoursForTesting();

}  // namespace orvandel
