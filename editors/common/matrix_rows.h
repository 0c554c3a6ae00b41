// The matrix window's key rows as the zoom of every editor measures them:
// 128 pitch rows, their height by the vertical zoom step (5 .. 12).
// (The rest of the key axis is editors/matrix/matrix_key_axis.h.)
// User-interface thread only; nothing here allocates.
#pragma once

#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr int kMatrixPitches = 128;
inline constexpr int kMatrixLeastZoom = 5;
inline constexpr int kMatrixMostZoom = 12;

// The row height of a vertical zoom step: 5..9 give 3..7 pixels, 10 gives
// 8, 11 gives 10, 12 gives 16; a step outside 5..12 takes the nearest end
// (a restored layout may carry any byte there).
int MatrixRowHeight(int zoomV);
int MatrixRowHeight(EditorWindowPtr window);

}  // namespace orvandel
