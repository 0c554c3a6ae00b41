// The drawing of a controller lane: the lane box with its background of
// notes and other controllers, the lane's lines and handles in its colour,
// its label and middle line, the value of a drag in the info line; and,
// by the same call, the edits a finished drag makes (one event in place of
// a range, the line tool's ramp).  Positions handed in are relative to the
// sequence; a Launch shifts the lane to where it plays.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/hyper/lane_event.h"
#include "editors/hyper/lane_segments.h"
#include "song/song_block.h"

namespace orvandel {

// The flag bits of DrawHyperLane.
inline constexpr int kLaneFlagDraw = 0x01;
inline constexpr int kLaneFlagReplace = 0x02;
inline constexpr int kLaneFlagOffscreen = 0x04;
inline constexpr int kLaneFlagLine = 0x08;
inline constexpr int kLaneFlagInfo = 0x10;
inline constexpr int kLaneFlagToEnd = 0x20;
// Draw [from, to) as replaced by the value at `to`; in the velocity lane,
// the selected notes with the velocity change a release makes.
inline constexpr int kLaneFlagPreview = 0x40;
inline constexpr int kLaneFlagJoin = 0x80;
// The flags of a plain drawing, and of the redraw after an edit.
inline constexpr int kLaneDrawNormal = kLaneFlagDraw | kLaneFlagJoin;
inline constexpr int kLaneRedrawAfterEdit = kLaneFlagDraw | kLaneFlagOffscreen | kLaneFlagJoin;
// The style word the lane box is filled with.
inline constexpr uint16_t kLaneBoxStyle = 0x0601;
// Lanes at least this high show the background of notes and controllers.
inline constexpr int kLaneBackgroundLeast = 30;

// The program's hyper colour table: kLaneColourEntries colour entries, one
// per colour index of a lane, 0 for the default colour by controller.
uint8_t* HyperColourTable();

// The song position a lane event of the Launch's sequence is drawn at is
// its position plus this (0 without a Launch).
int32_t LaneShiftOfLaunch(Ptr32 launch);

// Draws and, by flags, edits the lane of `sequence` (shown for `launch`,
// or 0) in the box x, y, w, h.  Editing first: kLaneFlagReplace replaces
// the lane events in [from, to) by one event of `value` at `to`;
// kLaneFlagLine inserts the line from the lane's value at `from` to
// `value` at `to`.  Then kLaneFlagDraw draws (kLaneFlagOffscreen through
// the offscreen buffer; kLaneFlagPreview shows the range replaced without
// changing it, or in the velocity lane the selected notes' velocities
// changed by `selectedShift`; kLaneFlagInfo the value in the info line).  kLaneFlagToEnd
// makes the range run to the end of the sequence.  Answers the events the
// edits inserted.
int DrawHyperLane(int flags, int32_t sequence, Ptr32 launch, int x, int y, int w, int h, int32_t from, int32_t to,
                  int value);
// The same for a lane whose Launch is given by what the drawing needs of
// it: the shift of its positions and its status (kStatusLaunch without
// one), so that callers that insert events hold no Launch address.
int DrawHyperLaneShifted(int flags, int32_t sequence, int32_t shift, uint8_t launchStatus, int x, int y, int w, int h,
                         int32_t from, int32_t to, int value, int selectedShift = 0);

// The lane's background (lanes of kLaneBackgroundLeast pixels and more):
// the sequence's notes as small marks by pitch, at most two in a group of
// 5 pixel columns, and the controllers not of the lane as dots at their
// value, at most one per controller number every 3 pixels.
void DrawLaneBackground(int32_t sequence, const LaneEvent& lane, int32_t shift, int x, int y, int w, int h);

// The label of a lane in the top left of its value area (at its bottom
// when the first value is 64 or more), and the dotted middle line of the
// lanes that have one.
void DrawLaneLabel(const LaneEvent& lane, int firstValue, int x, int y, int w, int h);

// The in-place view of the sequence a Launch plays in the current item
// box at x, y: a line along the box's top and left edge, then the lane
// inside them over the whole sequence.  Nothing for other events.
void DrawLaunchHyper(Ptr32 launch, int x, int y);
// The lane of a sequence over the whole of it in the current item box.
void DrawSequenceHyper(int32_t sequence, int x, int y);

// What the last drawing of a lane drew (tests and the benchmark read it).
struct LaneDrawStats {
  int lines = 0;
  int handles = 0;
  int notes = 0;  // background note marks
  int dots = 0;   // background controller dots
  bool label = false;
  bool middleLine = false;
  int colour = 0;
};
LaneDrawStats& LastLaneDrawing();

}  // namespace orvandel
