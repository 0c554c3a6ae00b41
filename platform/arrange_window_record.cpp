/*
 * Trades an arrange window's live vertical view values with the 16-bit slots saved in its record,
 * narrowing those that do not fit.
 */
#include "platform/arrange_window_record.h"

#include <algorithm>
#include <limits>

#include "forms/editor_frame.h"

namespace orvandel {

namespace {

int16_t ClampToI16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                 std::numeric_limits<int16_t>::max()));
}

}  // namespace

void SwapViewGeometry(EditorWindowPtr window) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  ArrangeWindowRef saved(window);
  // All four slots are read first, because the stores below overwrite them.
  const int16_t scrollY = saved.SecondScrollY();
  const int16_t zoomV = saved.SecondZoomV();
  const int16_t side = saved.SecondSideColumn();
  const int16_t list = saved.SecondTrackList();
  // A scroll of 40000 is kept as 32767; a bare cast would wrap it to -25536.
  saved.SetSecondScrollY(ClampToI16(w.ScrollY()));
  saved.SetSecondZoomV(static_cast<int16_t>(w.ZoomV()));
  saved.SetSecondSideColumn(w.LeftHeaderWidth());
  saved.SetSecondTrackList(w.TrackListWidth());
  w.SetScrollY(scrollY);
  // The frame takes a byte: a saved -1 becomes 0, 300 becomes 255.
  w.SetZoomV(static_cast<uint8_t>(std::clamp<int16_t>(zoomV, 0, 255)));
  w.SetLeftHeaderWidth(side);
  w.SetTrackListWidth(list);
  w.SetCachedHeight(0);
  w.SetResizeWord34(0);
}

}  // namespace orvandel
