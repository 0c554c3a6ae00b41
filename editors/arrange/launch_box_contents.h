// What a tall Launch box shows under its name line, and the live display
// of takes while recording: the parameter row (rows of 26 and 27 pixels),
// the sequence's events in miniature or the description of an alias
// (rows of 28 pixels and more), the in-place hyper view of a sequence that
// asks for it.  Everything reads the song only.  User-interface thread
// only.
#pragma once

#include <cstdint>
#include <span>

#include "editors/common/parameter_box.h"
#include "forms/form_tree.h"
#include "song/change_queue.h"
#include "song/song_block.h"

namespace orvandel {

// The height of the name line above a box's interior.
inline constexpr int kBoxNameLine = 16;
// DrawEventMiniature's x that asks for no erase first, and its flag bit
// that does the same.
inline constexpr int kMiniatureNoErase = -32000;
inline constexpr int kMiniatureKeepArea = 0x01;
// The widest group gap of notes drawn under one triple line: a 4/4 bar.
inline constexpr int32_t kMiniatureGroupGap = 0xF0000;

// The interior of a tall box (x, y its item's corner, the current item box
// its size): nothing for a placeholder; a separator under the name line
// unless the box is selected or the pass draws only contents (flags 8);
// then, clipped to x + 1, y + 16, w - 2, h - 18 and drawn offscreen, the
// in-place hyper view (rows above 27 of a sequence with its flag), the
// parameter row (rows of 26 and 27), the alias text or the events in
// miniature (higher rows).  A walk that does not draw meets the parameter
// row's fields (and the in-place view) only.
void DrawLaunchInterior(int x, int y, Ptr32 launch);

// The events of a list in miniature, shifted by `shift` (a song position
// difference), in the current item box at x, y: notes as small bitmaps by
// pitch with triple lines under their groups, Launches of a folder as bars
// per track, controller and pressure values as bars from the bottom, pitch
// bend from the middle, program numbers in small frames, SysEx and meta
// events as tool icons.  The area is erased first unless x is -32000 or
// flag bit 0 is set.  Events are drawn in OR mode from the position of the
// clip's left edge - 30 pixels to that of min(clip right + 7, x + width) - 4.
void DrawEventMiniature(int x, int y, Ptr32 firstEvent, int32_t shift, int flags);

// The note bitmaps: 5 x 3 and 6 x 4 pixels, one 16-bit word a row, the
// most significant bit leftmost.
struct NoteGlyph {
  int w = 0, h = 0;
  const uint16_t* rows = nullptr;
};
NoteGlyph SmallNoteGlyph();
NoteGlyph LargeNoteGlyph();

// The description of an alias whose source is `source` in the current
// item box: "->" and the source's name, ", Track" and its track, ", Bar"
// and the bar of its start, "in" and the parent folder's name for a parent
// above 4 (on a second line when the box holds two lines); "*Orphan Alias!"
// when the source's slot holds no sequence.
void DrawAliasText(int x, int y, int32_t source);
// The text DrawAliasText shows (first and second line; the second empty
// when everything stands on one line).
struct AliasText {
  char first[96] = {};
  char second[48] = {};
};
AliasText AliasTextOf(int32_t source, bool twoLines);

// A horizontal parameter row: the rows' names (three characters) over
// their value fields side by side, each field as wide as its row's width
// (60 when 0; negative counts character widths) plus 26; the values come
// from data block 1 (or block 2 for rows with kRowSecondData) plus the
// row's offset, with the walk's tag the row's index and its change and
// activation routines these.  Only `count` rows (at most the span's), and
// values only as far as the clip's right edge.  Answers the x after the
// last field.
int DrawParameterRow(std::span<const ParameterBoxRow> rows, int x, int y, DataPtr block1, DataPtr block2, int count,
                     ActivationRoutine click, FieldChangeRoutine change);
// The five rows of the arrange parameter box and the in-box row's click
// and change routines.
std::span<const ParameterBoxRow> ArrangeParameterRows();
ActivationRoutine ArrangeParameterClick();
FieldChangeRoutine ArrangeParameterChange();
// The in-place hyper view of the sequence a Launch plays in a box's
// interior (the area x, y, w, h): the lane framed along its top and left
// edge (editors/hyper/lane_drawing.h), clipped to the area.
void DrawInPlaceHyperView(int x, int y, int w, int h, Ptr32 launch);
// A press in the in-place hyper view of a Launch whose box is the walk's
// item box: the lane's press (editors/hyper/lane_clicks.h) in the area the
// view is drawn in.  Answers 1.
int ClickInPlaceHyperView(Ptr32 launch);

// The live recording display in the current arrange window when it shows
// the record folder: each take claimed from the take pool framed on its
// track's row from its first event to its last (6 pixels wider), with its
// events in miniature.
void DrawRecordingTakes();
// The events just recorded (first and last new event; the last alone when
// there is no first) in miniature on the record track's row, clipped from
// x of the first - 8 to x of the last + 8, with the song position line
// hidden meanwhile.
void DrawRecordedEvents(Ptr32 firstNew, Ptr32 lastNew);
// The same for the record-area notice (CN_RECORD_AREA): its first and
// second event are the first and last new event.
void DrawRecordedEvents(NoticeRef notice);

}  // namespace orvandel
