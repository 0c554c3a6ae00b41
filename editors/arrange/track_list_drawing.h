// The arrange window's track list: left of the Launch rows one row per
// track of the folder, at the rows' height, with the track number, the
// switch of the track's flag, the instrument's icon and the instrument's
// display name, each row painted as a bevel; below the rows, empty bevels
// (drawing) or the item that appends a track (hit walks).
//
// Each column is one form item (a routine item of the column's width whose
// data is the row's track entry, the walk's tag its row number) handed to
// the walk's end-item callback, so one walk draws and hit-tests the list.
// The clicks are the track list's own (editors/arrange/track_list_clicks.h).
// Drawing reads the song only.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/color_records.h"
#include "forms/form_tree.h"
#include "host/gdi/gdi_types.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The column word of the track list (set whenever a row is drawn): the
// switch, icon and name columns shown, light icons with a shadow.
inline constexpr uint16_t kColumnWordRows = 0x809B;
inline constexpr uint16_t kColumnSwitch = 0x0001;
inline constexpr uint16_t kColumnIcon = 0x0008;
inline constexpr uint16_t kColumnName = 0x0010;
inline constexpr uint16_t kColumnIconShadow = 0x0080;
uint16_t& TrackListColumnWord();

// The texts of the instrument names.
inline constexpr const char* kNoInstrumentText = "no instrument";

// The list: the divider and the clip, then (all rows drawn offscreen with
// their backgrounds when TrackToDraw is -1) every row met by the clip
// through ForEachTrackRow, x the list's left edge and y the top of the
// first row (already scrolled); the window's cached content height
// becomes row height + the y below the last row - y + 4.  Below the rows
// empty bevels fill the list to the clip's bottom while backgrounds are
// drawn; on a hit walk the area below is the append item.
void DrawTrackList(EditorWindowPtr window, int x, int y, int32_t folder);
// The raised divider at x + list width - 3 (while backgrounds are drawn)
// and the clip narrowed to x + 2 .. x + list width - 5; false, with
// nothing narrowed, when the list is narrower than 2 pixels.
bool DrawPaneDivider(EditorWindowPtr window, int x, int y);

// Row schemes: the record track's row of the record folder is light.
enum class RowScheme : uint8_t { Dark, Light };
// One row at the walk's x over the walk's width: the bevel, then for a
// track (entry not 0) its four columns.
void DrawTrackRowHeader(int32_t row, int y, Ptr32 entry, RowScheme scheme);
// The bevel's edge size of a row h pixels high: 1 up to 16, 2 for 17-19,
// 3 for 20, 4 for 21-35, 7 for 36-50, 10 above.
int BevelSize(int h);
// The colours of a scheme: the row, its light edge and its shadow.
struct RowColours {
  ColorRecord row, light, shadow;
};
RowColours RowColoursOf(RowScheme scheme);
// `count` horizontal lines of width w from y down, in colours stepping
// from `from` (first line) to `to` (last line).
void DrawGradientSteps(int x, int y, int w, int count, const ColorRecord& from, const ColorRecord& to);
// The colour gradient band (below a menu bar drawn inside a window): the
// light slate at the top to the dark slate at the bottom, one step a line.
void DrawGradientBar(int x, int y, int w, int h);

// Column boxes of a row of a list at x, `width` wide, in the port's
// character width.
struct TrackListColumns {
  int numberX = 0, numberW = 0;
  int switchX = 0, switchW = 0;
  int iconX = 0, iconW = 0;
  int nameX = 0, nameW = 0;
};
TrackListColumns TrackListColumnsOf(int x, int width);

// The instrument's display name centred vertically in the box, clipped.
void DrawTrackName(int x, int y, int w, int h, int32_t object);
// The text DrawInstrumentName shows for an object of the current song:
// "no instrument" for a negative number (or none there); for an object
// that is no mapped instrument (type 18), or whose program byte has bit 7,
// the name of the object a '@'-named object's cable leads to (with an
// instrument's channel + 1), else its own name when it has one or is not
// an instrument (types 0 and 5) or has no program, else its program's
// name; for a mapped instrument its entry text (16 characters at +108),
// its channel + 1 and the default name cut to its length byte (+102) - 2.
std::string InstrumentDisplayName(int32_t object);
using NameTextRoutine = void (*)(int x, int y, const char* text);
void DrawInstrumentName(int x, int y, int32_t object, NameTextRoutine text);
// The default instrument name of an object, at most `count` characters.
void DrawDefaultInstrumentName(int32_t object, int x, int y, int count);
// Whether a screen colour index counts as dark: red + 3 x green of its
// entry below 190000; no colour (0) counts as dark.
bool IsDarkColorIndex(int colour);
// A small icon in a colour: a dark colour draws it in the colour; a light
// one, unless `noShadow` or without the column word's shadow bit, first in
// the colour one pixel right and down, then in `top` on it.
void DrawColorPatch(int x, int y, int icon, int colour, bool noShadow, host::COLORREF top = 0x02000000u);
// The instrument's icon (+54) in its colour (+61, low 7 bits) in a row h
// pixels high: centred above 17 pixels, clipped to the row for 8 to 17,
// nothing below 8.  The record track's row shadows in white.
void DrawTrackIcon(int x, int y, int h, int32_t object, bool recordRow);
// The track number at x, y in 3 character cells, right-aligned.
void DrawTrackNumber(int x, int y, int32_t track);
// The row height of a window's vertical zoom step.
int TrackHeightOf(EditorWindowPtr window);

// The column items of a row and the append item below the rows.
SpecItem* TrackNumberItem();
SpecItem* TrackSwitchItem();
SpecItem* TrackIconItem();
SpecItem* TrackNameItem();
SpecItem* AppendTrackItem();

}  // namespace orvandel
