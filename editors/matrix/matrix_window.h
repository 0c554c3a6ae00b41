// The matrix window (type 28738): the notes of one sequence as bars on the
// pitch rows, the keyboard column at their left, the bar ruler above and
// the arrange window's side column with the matrix's toolbox.  A folder
// shown in it is drawn as Launch boxes (the arrange content drawer).
//
// Its content procedure runs the update pass in the update walk and
// otherwise draws (or walks for hit tests) the parts through the editor
// frame, the song position line taken off before and put back after.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/editor_frame.h"
#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct WindowRecord;

// The keyboard column's width and the ruler's height a new window gets
// when no layout gave it sizes.
inline constexpr int16_t kMatrixKeyboardWidth = 50;
inline constexpr int16_t kMatrixRulerHeight = 30;
// The event kinds the matrix shows: notes and note-offs only.
inline constexpr int16_t kMatrixKindMask = -4;

// A new matrix window's record gets the content procedure and its sizes.
void InstallMatrixWindow(WindowRecord* record);
// The content routine.
void MatrixWindowContent(EditorWindowPtr window, int x, int y, SpecItem* item);
// The keyboard column at the left of the content (x, y its top left): the
// divider, the piano strip 2 pixels in with the row class of the zoom
// (the key names of the track's instrument when it is a mapped
// instrument), the rest erased; in other walks the keyboard item.
void DrawMatrixKeyboard(EditorWindowPtr window, int x, int y, SpecItem* item);
// The side column: the arrange's (the catch and link switches in its
// corner), then with a header of 12 pixels or more the song-setting field
// (view bit 0x04 of the third view byte) and the matrix toolbox below the
// header.
void DrawMatrixSideColumn(EditorWindowPtr window, int x, int y, SpecItem* item);
// The view bit that shows the song-setting field.
inline constexpr uint8_t kMatrixSongFieldBit = 0x04;
// The song-setting field's box for a side column whose top left is x, y:
// a sunken field of three character widths at the column's right edge,
// level with the switches; w 0 when the window shows none.
FrameRect MatrixSongFieldBox(EditorWindowPtr window, int x, int y);
// The text the song-setting field shows.
std::string MatrixSongFieldText();
// Redraws the side column of the current matrix window (the song-setting
// field after a change of the transport's fields).
void RedrawMatrixSideColumn(EditorWindowPtr window);
// The keyboard column's item (click: KeyboardDrag).
SpecItem* MatrixKeyboardItem();
// The piano strip's row code for a row height: 3..7 plain octaves of that
// height, 8, 10, 16 the text classes.
int PianoRowCode(int rowHeight);

// Redraws of the current matrix window: the whole form with flags, the
// content only with flags.
void RedrawMatrixWithFlags(EditorWindowPtr window, uint16_t flags);
void RedrawMatrixContent(EditorWindowPtr window, uint16_t flags);

}  // namespace orvandel
