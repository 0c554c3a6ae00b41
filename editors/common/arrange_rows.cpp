/*
 * Maps a vertical zoom step to a row height and uses that height to scroll the current arrange
 * window to a track. Every height comes from one table, so row positions follow from the zoom step
 * alone.
 */
#include "editors/common/arrange_rows.h"

#include <array>

#include "platform/current_editor_window.h"
#include "platform/editor_services.h"
#include "platform/window_types.h"

namespace orvandel {
namespace {

// Steps 0 to 17 grow by one pixel, from 4 to 21, then the jumps widen. Entries are bytes, so 255
// is the most a row can have.
constexpr std::array<uint8_t, 32> kTrackHeights = {4,  5,  6,  7,  8,  9,  10, 11,  12,  13,  14,  15,  16,  17,  18,  19,
                                                   20, 21, 27, 28, 32, 36, 42, 48, 56, 100, 130, 160, 190, 220, 255, 255};

constexpr int32_t kTopMargin = 2;
constexpr int32_t kBottomMargin = 12;

}  // namespace

int32_t ArrangeTrackHeight(int step) {
  if (step < 0) step = 0;
  if (step >= static_cast<int>(kTrackHeights.size())) step = static_cast<int>(kTrackHeights.size()) - 1;
  return kTrackHeights[static_cast<size_t>(step)];
}

int32_t ArrangeRowHeight(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 0;
  return ArrangeTrackHeight(EditorWindowRef(window).ZoomV());
}

// With rows of 20, scroll 0 and 150 pixels visible, track 10 spans 180 to 200, so the wanted
// scroll is 200 + 12 - 150 = 62. A row already in view leaves the scroll alone.
void ScrollTrackIntoView(int32_t track) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (track < 1 || !IsEditorWindow(window) || EditorWindowRef(window).Type() != WT_ARRANGE) return;
  const int32_t row = ArrangeRowHeight(window);
  int32_t width = 0, visible = 0;
  EditorVisibleSize(window, &width, &visible);
  const int64_t top = int64_t{track - 1} * row;
  const int64_t bottom = top + row;
  const int64_t scroll = EditorWindowRef(window).ScrollY();
  int64_t wanted = scroll;
  if (top < scroll) {
    wanted = top - kTopMargin;
  } else if (bottom > scroll + visible) {
    wanted = bottom + kBottomMargin - visible;
  }
  // Track 1 asks for -2 because of the top margin, so the wanted scroll is held at 0.
  if (wanted < 0) wanted = 0;
  if (wanted > INT32_MAX) wanted = INT32_MAX;
  if (wanted != scroll) ScrollEditorBy(window, 1, static_cast<int32_t>(wanted - scroll));
}

}  // namespace orvandel
