// The beams of a score staff: the beam line a group of chords shares, the
// beam segments drawn at each chord's stem, and the stems that reach up or
// down to the line.
//
// A chord whose beam byte is non-zero belongs to a group (high nibble: the
// beams coming in from the previous chord, low nibble: those going on to
// the next).  The group's first chord (or the first drawn, when the group
// began left of the visible start) looks ahead through the chords of the
// list and lays out the line once: start and end from the outer chords'
// stem rules, the slope from the global format (none with the stave's
// horizontal option), raised or lowered so that every chord keeps the
// default stem length, kept clear of the middle line, and turned into
// pixels.  Every chord then draws the segments that end at its stem (stubs
// to the right of the previous chord and to the left of this one) and its
// stem from the line to its farthest head.  The state is kept in every
// pass so that drawing, hit regions and the XOR image meet the same line;
// segments and stems are drawn only in pass 2.
//
// A group holds at most 64 chords; a longer one (damaged data) is drawn as
// consecutive groups.  A group of one chord has a horizontal line; one cut
// by the end of the list is horizontal toward x 9999.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "score/draw/chord_drawing.h"
#include "score/layout/display_object.h"

namespace orvandel {

inline constexpr int kBeamLevels = 5;
inline constexpr int kBeamLookAhead = 64;  // the first chord and 63 after it
inline constexpr int kBeamListEndX = 9999;

struct BeamState {
  bool open = false;      // a group is laid out and not finished
  int32_t end = -9999;    // the beam line's end x
  int32_t startX = 0, startY = 0, endY = 0;
  int spacing = 0;        // between levels: + for stems up, - for stems down
  int thickness = 0;      // with the spacing's sign
  int openCount = 0;      // levels open at the last chord
  int lastX = 0;          // the last chord's stem x
  int lastW = 0;          // its head width
  int levelStart[kBeamLevels] = {};
  // The chords of the laid-out group, and the index of the next one.
  host::Addr32 chords[kBeamLookAhead] = {};
  int count = 0;
  int next = 0;
  bool cutByList = false;   // the list ended while the last chord passed beams on
  bool overflowed = false;  // the group went on past the look-ahead
};
BeamState& ScoreBeam();

// The beam line's y at x: linear between its start and end, the start y
// when the line is horizontal or has no width.
int BeamLineY(int x);

// A beamed chord (beam byte not 0) in the current pass, after its heads:
// lays out the group at its first chord, draws (pass 2) the segments that
// end at its stem and the stem itself, and answers the beam line's y at the
// stem (the stem's far end).
int DrawBeamedChord(DisplayObjectRef chord, const ChordGeometry& g);

// Draws the beam segments that end at a stem at x, with `incoming` levels
// coming in and `outgoing` going on, and answers the beam line's y there.
int DrawBeamsTo(int x, int incoming, int outgoing);

// One-pixel lines from (x1, i) to x2 with the slope y2 - y1, for every i
// from y1 to y1b: a sloped beam segment of one level.
void DrawSlantedBand(int x1, int x2, int y1, int y1b, int y2);

// A chord beyond the visible end: the open levels end at the last chord
// x + its head width, and the group is closed.
void FinishBeams();

}  // namespace orvandel
