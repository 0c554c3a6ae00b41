// The score's rows of the floating info line while an object is dragged:
// a title at the left, two rows of a label and a value (transposition,
// horizontal and vertical shift, time shift, relative size), and the
// dragged event drawn behind them as an event-list row.  A time shift is
// shown in bars, beats, divisions and ticks.  User-interface thread only;
// drawn into the info line between BeginInfoLineDrawing and
// EndInfoLineDrawing (editors/common/toolbox.h).
#pragma once

#include <cstdint>
#include <string>

namespace orvandel {

// The labels of a row (0: no row).
inline constexpr int kInfoNoRow = 0;
inline constexpr int kInfoTranspose = 1;
inline constexpr int kInfoHorizontal = 2;
inline constexpr int kInfoVertical = 3;
inline constexpr int kInfoTimeShift = 4;
inline constexpr int kInfoRelativeSize = 5;
// The label's text ("" for 0 or an unknown label).
const char* DragInfoLabel(int label);

// A time shift (positions) split as it is shown: bars of 3840 ticks, beats
// of 960, divisions of the song's division length and ticks; the minus
// sign goes with the first part that is not 0.  Each part has its display
// format code.
struct TimeShiftParts {
  int32_t value[4] = {};  // bars, beats, divisions, ticks (signed)
  int format[4] = {};
};
TimeShiftParts SplitTimeShift(int32_t shift, int32_t divisionTicks);
// Draws the parts at x, y: at 0, 4, 7 and 10 character widths.
void DrawTimeShift(int32_t shift, int x, int y);

// Draws the title (four blanks when null) and the rows; the event (0:
// none) is drawn behind as an event-list row.
void DrawDragInfo(uint32_t event, int32_t value1, int32_t value2, const char* title, int label1, int label2);

// What the last DrawDragInfo showed, as text (tests).
struct DragInfoRecord {
  std::string title;
  std::string label[2];
  std::string value[2];
  uint32_t event = 0;
};
const DragInfoRecord& LastDragInfo();
// The text of a value as a row shows it.
std::string DragInfoValueText(int label, int32_t value);

}  // namespace orvandel
