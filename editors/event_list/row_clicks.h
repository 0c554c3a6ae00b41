// Clicks in the event list: on a row (each column a field of its own, the
// kind column the tools'), on the list area outside the rows, on the kind
// filter buttons and on the catch and link switches of the header.  The
// window procedure calls these; they select and play the clicked event.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

struct RubberBandState;

// The fields of a row by character column.
enum class RowField : uint8_t {
  kNone,
  kPosition,      // columns 0 to 13
  kKind,          // 14 to 21: the tools' column
  kLaunchLength,  // a plain Launch's length, 33 to 47
  kTempo,         // a tempo event's tempo, 22 to 30 (its third cell)
  kDrumKey,       // a note of a mapped drum instrument: the key by name, 14 to 28
  kChannel,       // 22, 23
  kProgramBank,   // a program change (bit 6 of its first byte clear), 27 to 41
  kData1,         // 25 to 28
  kData2,         // 29 to 32
  kLength,        // notes and score lines and slurs, 33 to 47
  kDataByte,      // a byte of a SysEx data cell, 4 columns each from 14
};
struct RowFieldSpan {
  RowField field = RowField::kNone;
  int first = 0, last = 0;
};
// The fields of the row of `event` in the order a click tries them
// (`drums`: the window shows one sequence that plays a mapped instrument).
// A continuation cell has none.
int RowFieldSpans(Ptr32 event, bool drums, RowFieldSpan* out, int capacity);
// The SysEx event of the list `events` whose data cell `cell` is; 0 for
// any other cell (the walk back stays inside the list).
Ptr32 SysExOfDataCell(Ptr32 events, Ptr32 cell);
// The fields of the row of a SysEx data cell of the list `events`: one
// typed byte for each byte the cell holds (columns 14 + 4k to 17 + 4k);
// none for other cells.
int DataCellFieldSpans(Ptr32 events, Ptr32 cell, RowFieldSpan* out, int capacity);
// How many data bytes a SysEx data cell holds: six, or the count its sixth
// byte gives when its bit 7 is set (at most six).
int DataCellByteCount(Ptr32 cell);
RowField RowFieldAtColumn(Ptr32 event, int column, bool drums);
// Whether the window's rows show drum names: window type bit 0x2000 and
// its sequence playing a mapped instrument.
bool WindowShowsDrums(EditorWindowPtr window);
// Typed entry on a field of the row of `event`, which the window shows in
// its list area: the in-place box opens over the field's columns with the
// field's value; when it closes with a text, the typed value changes that
// field of every selected event as a drag would (one undo image, no
// preview).  Answers whether the box opened.
bool StartRowFieldEntry(EditorWindowPtr window, Ptr32 event, RowField field);

// The row's activation: the clicked event is remembered in the window and
// selected (ClickSelectExtend, extending with a press in the kind column);
// when it is selected and the tool is not solo it plays (until the release
// while the press in the kind column is held).
void SelectAndPreviewRow(EditorWindowPtr window, Ptr32 event, int column, int modifiers);

// A click on the row of `event` at `column`: the eraser, text, solo and
// mute tools act in the kind column only; otherwise the catch goes off for
// the click, the row is selected and played, and the field under the
// column takes the click.  On the row of a SysEx data cell the SysEx is
// selected (not played: the field lies past its first cell) and the data
// byte under the column takes the click as a typed byte of the event,
// changing that byte of every selected SysEx.  Answers 1 when a field took
// it.
int ClickEventRow(EditorWindowPtr window, Ptr32 event, int column, int modifiers);
// The tools in the kind column (the double click offered to the Launch
// editor first, the rubber band, then by tool); waits for the release.
int ListStatusClick(EditorWindowPtr window, Ptr32 event, int modifiers);
// A click in the list area outside the rows: the take is finished, the
// selection cleared without Shift, a double click flushes the mouse; then
// the pencil inserts the default event at bar 1 and the pointer drags a
// rubber band.  Answers 1.
int ListContentClick(EditorWindowPtr window, int modifiers);
// One pass of the list's rubber band (its parameter is the window): each
// row the band meets now and did not before, or the other way round,
// flips its selected bit; the rows are drawn again.
void ListBandPass(RubberBandState& band);

// The change routine of the kind filter buttons (the current window's
// filter already holds the new value): KindFilterClick with the toggled
// bits and the held modifiers.  Answers 1.
int KindFilterChanged(int32_t newValue, int32_t oldValue, int32_t zero);
// The catch switch: toggled; Shift+Ctrl on a press turns it off again and
// shows the about box; CN_POSITION posted.  Answers 1.
int CatchSwitchClicked(EditorWindowPtr window);
// The link button's change routine (the button switched on sets both link
// bits): with both set, link bit 0x04 stays alone.  Answers 1.
int CycleLinkBits(EditorWindowPtr window);

}  // namespace orvandel
