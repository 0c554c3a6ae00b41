// The track activity meters: in the arrange window's track list, over the
// number column, a short bar for every note the engine plays on a track of
// the shown folder, or an icon for any other event of status 0xA0 and up.
//
// Each window keeps one signed meter byte per track row (at most 378 rows,
// in its native state).  0: no meter.  Negative: a new event to show, -1 ..
// -64 a note level ((velocity + 1) / 2), -117 .. -112 an event of status
// class 0xA0 .. 0xF0 (the class - 127).  Positive: the meter's countdown.
// The arrange update pass collects the engine's monitor ring entries of
// the pass into the bytes and, every 30 ms, steps and draws the meters: a
// note's bar shrinks one pixel a pass, the empty box stays 45 more passes,
// then the track number comes back; an icon stays 21 passes for a program
// change and 7 for other events.
//
// The ring names Launches by address: only entries naming a Launch inside
// the window's song are read, so an address gone stale since it was written
// is skipped.  User-interface thread only.
#pragma once

#include <cstdint>
#include <span>

#include "forms/color_records.h"
#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr int kMeterRows = 378;
// The deepest folder nesting between a Launch and the window's folder.
inline constexpr int kMeterFolderSteps = 5;

// The window's meter bytes (empty for a window no record owns).
std::span<int8_t> TrackMeterBytes(EditorWindowPtr window);

// The ring entries from `from` up to `to` (at most one ring's worth)
// written into the meter bytes of the rows of `folder`.  Only when the
// current song is the active one.  Answers the number of rows set.
int CollectMeterEvents(std::span<int8_t> meters, int32_t folder, uint32_t from, uint32_t to);
// The meter byte an entry's status and second data byte ask for.
int8_t MeterByteFor(uint8_t status, uint8_t data2);

// One pass of one meter: what it draws and the byte it leaves.
struct MeterStep {
  enum Kind : uint8_t {
    kNone,   // nothing drawn
    kIcon,   // the tool icon `value`
    kBar,    // the box and a bar `value` pixels long (`low`: below full level)
    kErase,  // the bar's column `value` erased
    kClear,  // the box repainted and the track number drawn again
  } kind = kNone;
  int value = 0;
  bool low = false;
  int8_t next = 0;
  friend bool operator==(const MeterStep&, const MeterStep&) = default;
};
// The step of byte v for a meter `width` pixels wide in a row `rowHeight`
// high.
MeterStep StepMeter(int8_t v, int width, int rowHeight);

// Where a row's meter stands: the box's left edge, the meter's top, its
// width (3 character cells + 1) and height (the row height - 1 below 10
// pixels, else 9, centred in the row).
struct MeterBox {
  int x = 0, y = 0, w = 0, m = 0;
};
MeterBox MeterBoxOf(int listX, int rowTop, int rowHeight, int charWidth);

// The pass of the arrange update pass: the entries collected, then (on the
// 30 ms ticks of the periodic service, and not while the window holds the
// open in-place text box) every meter stepped and drawn inside the track
// list below the ruler.
void DrawTrackMeters(EditorWindowPtr window);
// The stepping and drawing of every meter (the part of the 30 ms ticks).
void StepTrackMeters(EditorWindowPtr window);
// The box behind a meter, in the row's colours, from one pixel above the
// meter (16 high and 4 wider for a 9-pixel meter with text lines below 16;
// one text line high when that is at least the meter's height; else the
// meter's height - 1).
void DrawMeterBox(int x, int y, int w, int m, bool highlight);
// The bar at x, y, `length` pixels of a meter `w` x `h`: over the skin
// frame when the skins are on and h is at least 7, else with the rest of
// the meter erased and a sunken frame; an 8 x 8 pattern of alternate
// columns in dark red (one red for full level, one for lower levels, each
// lighter in the highlight variant).
void DrawMeterBar(int x, int y, int w, int h, bool highlight, bool low, int length);
// The meter's frame of the skin set (23 x 16, the highlight state lit);
// false when the skins are off.
bool DrawMeterSkin(int x, int y, int w, int h, bool highlight);

// The red of the bar: full level or lower, in a row's normal or
// highlight colours.
ColorRecord MeterBarColour(bool highlight, bool low);

}  // namespace orvandel
