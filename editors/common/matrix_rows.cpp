/*
 * Looks up the key row height for a vertical zoom step, clamped to the table's ends.
 */
#include "editors/common/matrix_rows.h"

#include <algorithm>

namespace orvandel {
namespace {

constexpr int kRowHeights[kMatrixMostZoom - kMatrixLeastZoom + 1] = {3, 4, 5, 6, 7, 8, 10, 16};

}  // namespace

int MatrixRowHeight(int zoomV) {
  return kRowHeights[std::clamp(zoomV, kMatrixLeastZoom, kMatrixMostZoom) - kMatrixLeastZoom];
}

// A null window is measured at the least zoom, giving 3 pixels.
int MatrixRowHeight(EditorWindowPtr window) {
  return MatrixRowHeight(window ? EditorWindowRef(window).ZoomV() : kMatrixLeastZoom);
}

}  // namespace orvandel
