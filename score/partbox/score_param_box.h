// The score window's two parameter boxes drawn with the editors'
// parameter box widget: the sequence box ("Style", "Qua") and the object
// box (the rows of the set the selection gives), each with its title line,
// their change routines and row selection.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "editors/common/parameter_box.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// Draws the sequence box and the object box at x, y in the current item
// box's width (font size 1); answers the y below them.
int DrawScoreParamBoxes(EditorWindowPtr window, int x, int y);
// The two title lines' texts as drawn.
void DrawSeqBoxTitle(EditorWindowPtr window, int x, int y);
void DrawObjectBoxTitle(EditorWindowPtr window, int x, int y);
// Redraws the boxes with draw flags (3072: values, 3073: rows too).
void RedrawParamBox(EditorWindowPtr window, uint32_t flags);

// The widget rows of the object box's current set and of the sequence
// box (the descriptors the boxes are drawn from).
std::vector<ParameterBoxRow> ObjectBoxRows(EditorWindowPtr window);
std::vector<ParameterBoxRow> SeqBoxRows();

// The chord symbols' four alignments as the "Align" row shows them: a
// picture of four text lines, 12 x 7 pixels, in the text colour, with the
// lines flush left (1), centred (2), flush right (3) or filling the width
// (4); the default (0) is shown as the text "def.".  Another value draws
// nothing.
inline constexpr int kAlignIconWidth = 12;
inline constexpr int kAlignIconHeight = 7;
// The length of line `line` (0-3) of the icon of an alignment (0 outside).
int AlignIconLineLength(int alignment, int line);
// Draws the icon of alignment 1-4 with its top-left at x, y.
void DrawAlignIcon(int x, int y, int alignment);
// The "Align" row's value: "def." or the icon, in the walk's box.
void DrawAlignValue(SpecItem* item, int x, int y, DataPtr data);

// The boxes' change routines (the selected row is the walk's tag).
int ObjectBoxChange(int32_t newValue, int32_t oldValue, int32_t zero);
int SeqBoxChange(int32_t newValue, int32_t oldValue, int32_t zero);

}  // namespace orvandel
