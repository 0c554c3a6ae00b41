// The event list window (type 8321): its content procedure, the left header
// column with its switches, the six kind filter buttons and the toolbox, the
// captions as the top ruler and the rows as the content, and the redraws of
// the current window by draw flags.  The update pass is
// event_list_updates.h.
//
// Draw passes are chosen by the shared draw flags (editors/common/
// draw_flags.h): 0x04 every row, 0x08 the selected rows, 0x40 the two events
// of the last selection notice, with the frame's part bits; they go back to
// 15109 after every redraw.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

struct WindowRecord;

// A new event list window's record gets the content procedure.
void InstallEventListWindow(WindowRecord* record);

// The content procedure: sets the hide-continuation bit; in the update
// walk the update pass; otherwise the title and menu bar, then (with view
// bit 0x04 of byte 2 only the content) the corner, the left header, the
// captions as top ruler and the rows, then the scroll bars.  The header
// height becomes the character height of font size 0 plus 2.
void EventListProc(EditorWindowPtr window, int x, int y, SpecItem* item);

// The left header column at x, y (font size 102): background and raised
// frame, the focus marker, the step buttons, the catch switch, the link
// button and the thru switch (not in tempo-list or object-list mode), the
// Create button (tempo-list mode) or the six kind filter buttons, and the
// toolbox (not for an object list).  With a column width below 1 the
// switches are walked off-screen.
void DrawEventListHeader(EditorWindowPtr window, int x, int y, SpecItem* item);

// Header geometry (offsets from the column's top left).
inline constexpr int kStepButtonSize = 25;
inline constexpr int kStepButtonX = 32;
inline constexpr int kStepUpY = 3;
inline constexpr int kStepDownY = 30;
inline constexpr int kHeaderSwitchSize = 21;
inline constexpr int kCatchX = 5, kCatchY = 3;
inline constexpr int kLinkX = 5, kLinkY = 30;
inline constexpr int kThruX = 32, kThruY = 57;
// Tempo-list mode: the Create button in a 52 x 18 box at x + 5, y + 63.
inline constexpr int kTempoFieldsY = 63, kTempoFieldsW = 52, kTempoFieldsH = 18;
inline constexpr char kTempoCreateCaption[] = "Create";
inline constexpr int kFilterButtonsX = 5, kFilterButtonsY = 88, kFilterButtonSize = 28;
inline constexpr int kFilterButtonCount = 6;
inline constexpr int kToolboxGap = 6;
inline constexpr int kHeaderFontSize = 102;
inline constexpr int kFocusMarkerIcon = 18;
inline constexpr int kFocusMarkerSize = 8;

struct HeaderBox {
  int x = 0, y = 0, w = 0, h = 0;
};
// The box of filter button `index` (0 .. 5: notes, poly pressure, control,
// program, channel pressure, pitch bend) in a column at x, y.
HeaderBox FilterButtonBox(int index, int x, int y);
// The mask bits and the caption ("{A" .. "{F") of a filter button.
int16_t FilterButtonMask(int index);
const char* FilterButtonCaption(int index);
// A button shows pressed while its kinds are hidden (its bits are set in
// the filter mask).
bool FilterButtonPressed(int16_t filter, int index);
// The filter mask after a click on button `index`: its bits set when any
// was clear, else cleared.
int16_t ToggledFilter(int16_t filter, int index);
// The click of a filter button: the mask toggled, then the change routine
// (KindFilterChanged) with the new and old values.
void ClickFilterButton(EditorWindowPtr window, int index);
// The top of the toolbox in a column at y (below the filter buttons).
int ToolboxTop(int y);

// The rows of the current window redrawn with the draw flags (`direct`:
// at once, without waiting for the next pass; both draw now), then the
// default flags back.
void RedrawListContent(uint16_t flags, bool direct);
// The whole window object redrawn with the flags, then the defaults back.
void RedrawEventListWithFlags(EditorWindowPtr window, uint16_t flags);
// The window object's redraw routine (the frame calls it while the window
// redraws itself, frame flag 0x10000): a redraw aimed at one of the
// frame's scroll bars (the walk's current item) draws the frame its own
// way with the flag cleared for the time of it; any other redraws the
// window object with the parts the redraw names (RedrawParts), the whole
// frame when it names none.
void RedrawListItem(EditorWindowPtr window, int code);
// The flags of "redraw all" and their variants.
inline constexpr uint16_t kListRedrawAll = 8197;
inline constexpr uint16_t kListRedrawAllRows = 8196;
inline constexpr uint16_t kListRowsAndFrames = 5;
// The two events the next named-rows pass draws (from the last selection
// notice).
struct NamedRows {
  uint32_t first = 0, second = 0;
};
NamedRows& ListNamedRows();
// The last content pass: how many passes drew rows so far, the draw flags
// of the last one and the rows it drew.
struct ListPassRecord {
  uint32_t passes = 0;
  uint16_t flags = 0;
  int rows = 0;
};
const ListPassRecord& LastListPass();

// The event row under a point of a window drawn at x, y (its frame origin):
// the event (0 outside the rows) and its character column.
struct RowHit {
  Ptr32 event = 0;
  int column = -1;
  bool inList = false;  // the point lies in the list area
};
RowHit EventListRowAt(EditorWindowPtr window, int mouseX, int mouseY);
// The rows (counted from 0) whose boxes meet the vertical span from y0 to
// y1 (window client coordinates, either order, both included) inside the
// list area; empty (first > last) when none does.
struct RowRange {
  int32_t first = 0, last = -1;
  bool Holds(int32_t row) const { return row >= first && row <= last; }
};
RowRange EventListRowsBetween(EditorWindowPtr window, int y0, int y1);
// The box of the row of `event` (a first cell of the window's list that
// the filter shows) in window client coordinates, with the list's
// character width; false when the event has no row or the row lies
// outside the list area.
struct RowBox {
  int x = 0, y = 0, w = 0, h = 0;
  int charWidth = 1;
};
bool EventListRowBox(EditorWindowPtr window, Ptr32 event, RowBox* out);

}  // namespace orvandel
