/*
 * Draws the score's music symbols as lists of shapes on a canvas and binds them to numeric codes
 * in one constant table. The drawing functions append shapes in paint order, so a hole is erased
 * after the body it opens and before whatever must cross it. Line widths mostly pass through the
 * canvas's Stroke, which makes the geometry depend on the staff space. Larger glyphs are built by
 * calling smaller ones, moved with Translate; that shift is canvas state, so it is taken back
 * before the function returns. The accessors at the end hand out the table and two constants per
 * symbol set.
 */
#include "tools/symbolgen/glyph_table.h"

#include <array>
#include <cmath>
#include <vector>

namespace symbolgen {

namespace {

using C = GlyphCanvas;

// Half the width of a black head: its centre, where marks are centred.
constexpr double kHeadMiddle = 0.58;

// ---- pieces shared by several glyphs ----

void BlackHead(C& c) { c.Ellipse(0.58, 0, 0.6, 0.41, -20); }

// Inks the full ellipse, then erases a smaller one round the same centre. The wall therefore grows
// inwards and the outer size stays put when Stroke widens w: at 4 pixels per staff space a w of
// 0.12 becomes 0.25. The erase also wipes earlier ink inside the ring, so callers draw anything
// that crosses it afterwards.
void RingEllipse(C& c, double cx, double cy, double rx, double ry, double w) {
  c.Ellipse(cx, cy, rx, ry);
  c.Ellipse(cx, cy, rx - c.Stroke(w), ry - c.Stroke(w), 0, true);
}

// A digit 0-9 in a box `scale` x (1.2 x 2) staff spaces from (x, y).
void Digit(C& c, int d, double x, double y, double scale) {
  // Maps a point of the 1.2 x 2 design box to the canvas, so the cases below can be written at
  // scale 1. With x 1.3, y -1.0 and scale 0.9, the point (1.0, 0.7) lands on (2.2, -0.37).
  auto P = [&](double px, double py) { return Point{x + px * scale, y + py * scale}; };
  // Both widths are scaled first and go through Stroke at each use, so a reduced digit still keeps
  // strokes of a pixel. At scale 0.55, w is 0.187, which 4 pixels per staff space widen to 0.25.
  double w = 0.34 * scale, thin = 0.16 * scale;
  switch (d) {
    case 0:
      c.Ellipse(x + 0.6 * scale, y + 1.0 * scale, 0.6 * scale, 1.0 * scale);
      // The counter is narrowed by w at the sides but by only 1.3 x thin at top and bottom, which
      // gives the heavy flanks and light ends: 0.34 against 0.208 at scale 1 in a large set.
      c.Ellipse(x + 0.6 * scale, y + 1.0 * scale, 0.6 * scale - c.Stroke(w), 1.0 * scale - c.Stroke(thin * 1.3), 0,
                true);
      break;
    case 1:
      c.Line(P(0.62, 0.1).x, P(0.62, 0.1).y, P(0.62, 1.9).x, P(0.62, 1.9).y, c.Stroke(w));
      c.Line(P(0.62, 0.1).x, P(0.62, 0.1).y, P(0.25, 0.55).x, P(0.25, 0.55).y, c.Stroke(thin));
      c.Line(P(0.3, 1.9).x, P(0.3, 1.9).y, P(0.95, 1.9).x, P(0.95, 1.9).y, c.Stroke(thin));
      break;
    case 2:
      c.Curve(P(0.12, 0.5), P(0.15, -0.05), P(1.15, -0.05), P(1.0, 0.7), c.Stroke(thin), c.Stroke(w));
      // Starts at the point and width where the curve above ended, so the two strokes join without
      // a step. Moving one end means moving the other.
      c.Curve(P(1.0, 0.7), P(0.9, 1.1), P(0.3, 1.5), P(0.1, 1.9), c.Stroke(w), c.Stroke(thin));
      c.Line(P(0.1, 1.88).x, P(0.1, 1.88).y, P(1.15, 1.88).x, P(1.15, 1.88).y, c.Stroke(w * 0.8));
      break;
    case 3:
      c.Curve(P(0.1, 0.35), P(0.3, -0.1), P(1.2, 0.0), P(0.5, 0.95), c.Stroke(thin), c.Stroke(w));
      // Both bows have the width w at the shared waist (0.5, 0.95) and thin out towards their free
      // ends.
      c.Curve(P(0.5, 0.95), P(1.35, 0.95), P(1.2, 2.1), P(0.1, 1.7), c.Stroke(w), c.Stroke(thin));
      break;
    case 4:
      c.Line(P(0.85, 0.05).x, P(0.85, 0.05).y, P(0.85, 1.95).x, P(0.85, 1.95).y, c.Stroke(w));
      c.Line(P(0.85, 0.05).x, P(0.85, 0.05).y, P(0.08, 1.35).x, P(0.08, 1.35).y, c.Stroke(thin));
      c.Line(P(0.08, 1.35).x, P(0.08, 1.35).y, P(1.18, 1.35).x, P(1.18, 1.35).y, c.Stroke(thin));
      break;
    case 5:
      c.Line(P(0.25, 0.1).x, P(0.25, 0.1).y, P(1.1, 0.1).x, P(1.1, 0.1).y, c.Stroke(w * 0.8));
      c.Line(P(0.25, 0.1).x, P(0.25, 0.1).y, P(0.2, 0.9).x, P(0.2, 0.9).y, c.Stroke(thin));
      c.Curve(P(0.2, 0.9), P(1.3, 0.5), P(1.4, 2.1), P(0.1, 1.75), c.Stroke(w), c.Stroke(thin));
      break;
    case 6:
      c.Ellipse(x + 0.62 * scale, y + 1.38 * scale, 0.55 * scale, 0.6 * scale);
      c.Ellipse(x + 0.62 * scale, y + 1.38 * scale, 0.55 * scale - c.Stroke(w), 0.6 * scale - c.Stroke(thin), 0,
                true);
      // The neck comes after the counter has been erased; drawn earlier, the part of its stroke
      // that reaches into the bowl would be cut away.
      c.Curve(P(1.0, 0.15), P(0.4, -0.1), P(0.05, 0.6), P(0.1, 1.4), c.Stroke(thin), c.Stroke(w));
      break;
    case 7:
      c.Line(P(0.1, 0.12).x, P(0.1, 0.12).y, P(1.15, 0.12).x, P(1.15, 0.12).y, c.Stroke(w * 0.8));
      c.Curve(P(1.15, 0.12), P(0.7, 0.8), P(0.5, 1.3), P(0.45, 1.92), c.Stroke(thin), c.Stroke(w));
      break;
    case 8:
      c.Ellipse(x + 0.6 * scale, y + 0.5 * scale, 0.45 * scale, 0.45 * scale);
      c.Ellipse(x + 0.6 * scale, y + 0.5 * scale, 0.45 * scale - c.Stroke(w * 0.8), 0.45 * scale - c.Stroke(thin),
                0, true);
      // The lower ring is larger and overlaps the upper one slightly: the upper reaches down to
      // 0.95 and the lower starts at 0.92. Its counter begins lower still, so erasing it leaves
      // the upper ring closed in the large sets.
      c.Ellipse(x + 0.6 * scale, y + 1.45 * scale, 0.55 * scale, 0.53 * scale);
      c.Ellipse(x + 0.6 * scale, y + 1.45 * scale, 0.55 * scale - c.Stroke(w), 0.53 * scale - c.Stroke(thin), 0,
                true);
      break;
    default:  // 9: a 6 turned round
      // The points are those of the 6 put through (1.2 - px, 2 - py): the bowl centre (0.62, 1.38)
      // becomes (0.58, 0.62) and the neck's start (1.0, 0.15) becomes (0.2, 1.85). A change to one
      // digit needs the same change in the other. As the default case, this also draws any value
      // outside 0 to 8.
      c.Ellipse(x + 0.58 * scale, y + 0.62 * scale, 0.55 * scale, 0.6 * scale);
      c.Ellipse(x + 0.58 * scale, y + 0.62 * scale, 0.55 * scale - c.Stroke(w), 0.6 * scale - c.Stroke(thin), 0,
                true);
      c.Curve(P(0.2, 1.85), P(0.8, 2.1), P(1.15, 1.4), P(1.1, 0.6), c.Stroke(thin), c.Stroke(w));
      break;
  }
}

// ---- group 0: flags and dots ----

void FlagShape(C& c, double dir) {  // dir 1: down from the tip of an up stem
  // The wedge fills the root of the flag against the stem. Only the y values carry dir, so -1
  // mirrors the flag upwards while it stays on the right of the stem.
  c.Polygon({{0, 0}, {0.34, 0.45 * dir}, {0, 1.1 * dir}});
  // These widths are given raw, without Stroke, so the tail's 0.12 is thinner than a pixel when
  // the staff space is below 9 pixels.
  c.Curve({0.06, 0}, {0.1, 1.0 * dir}, {1.25, 1.3 * dir}, {0.75, 2.9 * dir}, 0.42, 0.12);
}
void FlagUp(C& c) { FlagShape(c, 1); }
void FlagDown(C& c) { FlagShape(c, -1); }
void Dot(C& c) { c.Circle(0.21, 0, 0.2); }
// The anchor is on the top staff line: 1.5 and 2.5 are the spaces on either side of the middle
// line at y 2. The bar-line icons further down count from the middle line instead.
void RepeatDotsAfter(C& c) {
  c.Circle(0.25, 1.5, 0.24);
  c.Circle(0.25, 2.5, 0.24);
}
// The same dots with x negated, so they end up left of the anchor.
void RepeatDotsBefore(C& c) {
  c.Circle(-0.25, 1.5, 0.24);
  c.Circle(-0.25, 2.5, 0.24);
}

// ---- group 1: clefs ----

void GClef(C& c) {
  // The curl around the G line, the spine through it up to the top loop,
  // and the hook with its ball at the bottom.
  c.Ellipse(1.05, 0, 0.98, 0.92);
  c.Ellipse(1.05, 0, 0.98 - c.Stroke(0.34), 0.92 - c.Stroke(0.14), 0, true);
  c.Box(1.05, -0.95, 2.2, -0.2, true);  // the curl opens at its top right
  // The spine and the loop run through the area that the box has just erased, so they must be
  // drawn after it or the clef would be cut at its curl.
  c.Curve({1.3, 1.9}, {1.2, 0.5}, {1.0, -1.5}, {1.0, -2.1}, c.Stroke(0.12), c.Stroke(0.2));
  c.Curve({1.0, -2.1}, {1.0, -3.2}, {1.5, -3.9}, {1.45, -4.4}, c.Stroke(0.2), c.Stroke(0.14));
  // The way back from the top loop. It begins where the previous curve ended, at (1.45, -4.4) and
  // the same width, and swells to 0.3 as it comes down to the curl.
  c.Curve({1.45, -4.4}, {0.4, -3.9}, {0.2, -2.2}, {1.55, -0.9}, c.Stroke(0.14), c.Stroke(0.3));
  c.Curve({1.3, 1.9}, {1.3, 2.6}, {0.55, 2.6}, {0.45, 2.05}, c.Stroke(0.14), c.Stroke(0.12));
  c.Circle(0.7, 2.0, 0.3);
}
void FClef(C& c) {
  c.Circle(0.33, 0, 0.32);
  // The two curves share the point (1.95, 0.25) and the width 0.4 there, so the back of the clef
  // is heaviest at the join and tapers both ways.
  c.Curve({0.1, -0.1}, {0.35, -1.25}, {2.05, -1.2}, {1.95, 0.25}, c.Stroke(0.16), c.Stroke(0.4));
  c.Curve({1.95, 0.25}, {1.85, 1.6}, {1.0, 2.4}, {0.15, 2.9}, c.Stroke(0.4), c.Stroke(0.1));
  // The dots sit half a space above and below y 0, the line the clef names.
  c.Circle(2.45, -0.5, 0.18);
  c.Circle(2.45, 0.5, 0.18);
}
// Draws one half of the clef's right side. Every y is multiplied by -dir, so dir 1 gives the upper
// half and -1 its mirror image, and both start from the same point (0.62, 0).
void CClefBump(C& c, double dir) {
  c.Curve({0.62, 0}, {1.3, -0.2 * dir}, {1.3, -0.9 * dir}, {1.5, -1.55 * dir}, c.Stroke(0.12), c.Stroke(0.12));
  c.Curve({1.5, -1.55 * dir}, {1.7, -2.3 * dir}, {2.3, -2.0 * dir}, {2.1, -1.2 * dir}, c.Stroke(0.32),
          c.Stroke(0.18));
  c.Circle(1.8, -1.45 * dir, 0.25);
}
void CClef(C& c) {
  c.Box(0, -2, 0.36, 2);
  // A Box is not widened by itself, so the right edge is computed from Stroke. The left edge stays
  // at 0.5, which keeps the gap to the thick bar, whose edge is at 0.36.
  c.Box(0.5, -2, c.Stroke(0.12) + 0.5, 2);
  CClefBump(c, 1);
  CClefBump(c, -1);
}
void PercussionClef(C& c) {
  c.Box(0, -1, 0.34, 1);
  c.Box(0.74, -1, 1.08, 1);
}
void OctaveMark(C& c) { Digit(c, 8, 0, 0, 0.55); }
// The offsets are half the scaled digit box, 0.66 x 1.1, so the 3 is centred on the anchor.
void TupletMark(C& c) { Digit(c, 3, -0.33, -0.55, 0.55); }
// The letters are stacked round the anchor at y 0: T from -2.4 to -1.2, A from -0.6 to 0.6 and B
// from 1.2 to 2.4.
void TabClef(C& c) {
  double w = c.Stroke(0.2);
  // T
  c.Line(0, -2.4, 1.0, -2.4, w);
  c.Line(0.5, -2.4, 0.5, -1.2, w);
  // A
  c.Line(0.0, 0.6, 0.5, -0.6, w);
  c.Line(0.5, -0.6, 1.0, 0.6, w);
  c.Line(0.25, 0.15, 0.75, 0.15, c.Stroke(0.12));
  // B
  c.Line(0.1, 1.2, 0.1, 2.4, w);
  c.Curve({0.1, 1.2}, {0.9, 1.1}, {0.9, 1.8}, {0.1, 1.8}, c.Stroke(0.14), c.Stroke(0.14));
  c.Curve({0.1, 1.8}, {1.05, 1.75}, {1.05, 2.5}, {0.1, 2.4}, c.Stroke(0.14), c.Stroke(0.14));
}

// ---- group 2: heads (shapes 0-18) ----

void WholeHead(C& c) {
  c.Ellipse(0.78, 0, 0.78, 0.47);
  // The hole is tilted although the outer ellipse is not, so the wall varies in thickness round
  // the head.
  c.Ellipse(0.78, 0, 0.33, 0.3, 55, true);
  c.KeepHole(0.78, 0, 3);
}
void HalfHead(C& c) {
  BlackHead(c);
  // The hole is a narrow slit, 0.34 across. At 3 pixels per staff space that is about one pixel,
  // which sampling could easily ink over, so its centre is also kept as paper.
  c.Ellipse(0.58, 0, 0.48, 0.17, -30, true);
  c.KeepHole(0.58, 0, 3);
}
void CrossHead(C& c) {
  double w = c.Stroke(0.17);
  c.Line(0.08, -0.38, 1.08, 0.38, w);
  c.Line(0.08, 0.38, 1.08, -0.38, w);
}
// The corners of a diamond 1.2 wide and 1 high, each moved towards the centre by inset along its
// own axis. An inset of 0.5 brings the top and bottom corners together at y 0.
std::vector<Point> Diamond(double inset) {
  return {{0 + inset, 0}, {0.6, -0.5 + inset}, {1.2 - inset, 0}, {0.6, 0.5 - inset}};
}
void DiamondHollow(C& c) {
  c.Polygon(Diamond(0));
  // The inset is measured at the corners, so the sides come out thinner than it: an inset of 0.2
  // leaves walls of about 0.14. At 2 pixels Stroke returns 0.5 and the inner diamond has no height
  // left.
  c.Polygon(Diamond(c.Stroke(0.2)), true);
  c.KeepHole(0.6, 0, 3);
}
void DiamondBlack(C& c) { c.Polygon(Diamond(0)); }
void TriangleUpHollow(C& c) {
  c.Polygon({{0, 0.45}, {0.6, -0.5}, {1.2, 0.45}});
  double w = c.Stroke(0.16);
  // The base moves in by w, but the sharp corners need 2.2 x w for the slanted walls to keep a
  // similar thickness. With w 0.16 the hole runs from x 0.352 to 0.848 and its apex is at -0.148.
  c.Polygon({{0 + 2.2 * w, 0.45 - w}, {0.6, -0.5 + 2.2 * w}, {1.2 - 2.2 * w, 0.45 - w}}, true);
  // At 4 pixels w is 0.25 and the hole is just 0.1 wide at its base, less than half a pixel, so
  // the sampling cannot be relied on to show it. The kept point lies inside that small triangle.
  c.KeepHole(0.6, 0.15, 4);
}
void TriangleUpBlack(C& c) { c.Polygon({{0, 0.45}, {0.6, -0.5}, {1.2, 0.45}}); }
void TriangleDownHollow(C& c) {
  c.Polygon({{0, -0.45}, {1.2, -0.45}, {0.6, 0.5}});
  double w = c.Stroke(0.16);
  // The upward triangle's hole with the y values negated, apart from the slightly different tip at
  // 0.5; the kept point is mirrored in the same way.
  c.Polygon({{0 + 2.2 * w, -0.45 + w}, {1.2 - 2.2 * w, -0.45 + w}, {0.6, 0.5 - 2.2 * w}}, true);
  c.KeepHole(0.6, -0.15, 4);
}
void TriangleDownBlack(C& c) { c.Polygon({{0, -0.45}, {1.2, -0.45}, {0.6, 0.5}}); }
void SlashHead(C& c) { c.Polygon({{0, 0.48}, {0.42, 0.48}, {1.3, -0.48}, {0.88, -0.48}}); }
void CircledCross(C& c) {
  // The ring has to come first, because its erased inside would otherwise take the middle of the
  // cross with it.
  RingEllipse(c, 0.56, 0, 0.56, 0.5, 0.12);
  double w = c.Stroke(0.12);
  c.Line(0.2, -0.32, 0.92, 0.32, w);
  c.Line(0.2, 0.32, 0.92, -0.32, w);
}
void HarmonicHead(C& c) {
  c.Polygon({{0, 0}, {0.45, -0.42}, {0.9, 0}, {0.45, 0.42}});
  double w = c.Stroke(0.13);
  // The factor 1.6 makes up for the slant of the sides, as an inset at the corners gives a thinner
  // wall. No point is kept as paper here, so the hole shows only as far as the sampling finds it.
  c.Polygon({{0 + 1.6 * w, 0}, {0.45, -0.42 + 1.6 * w}, {0.9 - 1.6 * w, 0}, {0.45, 0.42 - 1.6 * w}}, true);
}
void SquareHollow(C& c) {
  c.Box(0, -0.45, 1.1, 0.45);
  double w = c.Stroke(0.15);
  c.Box(w, -0.45 + w, 1.1 - w, 0.45 - w, true);
  c.KeepHole(0.55, 0, 3);
}
void SquareBlack(C& c) { c.Box(0, -0.45, 1.1, 0.45); }
void RoundBlack(C& c) { c.Circle(0.5, 0, 0.5); }
void RoundHollow(C& c) {
  RingEllipse(c, 0.5, 0, 0.5, 0.5, 0.14);
  c.KeepHole(0.5, 0, 3);
}
void SmallCross(C& c) {
  double w = c.Stroke(0.15);
  // The round end reaches w / 2 beyond its point, so starting at w / 2 puts the left edge of the
  // cross at x 0 whatever width Stroke returns.
  c.Line(w / 2, -0.28, 0.7, 0.28, w);
  c.Line(w / 2, 0.28, 0.7, -0.28, w);
}
void BracketedHead(C& c) {
  // Moves only the head. The shift is undone before the brackets, which are written in unshifted
  // coordinates and stand about evenly round the head's new centre at 0.88.
  c.Translate(0.3, 0);
  BlackHead(c);
  c.Translate(-0.3, 0);
  double w = c.Stroke(0.1);
  c.Curve({0.15, -0.6}, {-0.02, -0.3}, {-0.02, 0.3}, {0.15, 0.6}, w, w);
  c.Curve({1.6, -0.6}, {1.77, -0.3}, {1.77, 0.3}, {1.6, 0.6}, w, w);
}

// ---- group 3: rests, from the top line ----

void WholeRest(C& c) { c.Box(0, 1, 1.2, 1.5); }
// With the top line at y 0, this block stands on the middle line at y 2, while the whole rest
// hangs from the line at y 1.
void HalfRest(C& c) { c.Box(0, 1.5, 1.2, 2); }
void QuarterRest(C& c) {
  double w = c.Stroke(0.3);
  c.Polyline({{0.35, 0.5}, {0.95, 1.3}, {0.4, 1.95}, {0.98, 2.75}}, w);
  // Continues from the last point of the zigzag and curls back to the left as the lower hook.
  c.Curve({0.98, 2.75}, {0.25, 2.45}, {0.15, 3.2}, {0.6, 3.5}, c.Stroke(0.28), c.Stroke(0.14));
}
// Eighth rests and shorter: n hooks on a slanted stem.
void HookedRest(C& c, int n) {
  // Each further hook lifts the top by half a space and lowers the bottom by half a space, so the
  // rest grows evenly both ways. One hook spans 1.2 to 3.4, five hooks -0.8 to 5.4.
  double top = 1.2 - (n - 1) * 0.5;
  double slope = 0.28;
  // The top moves right as the stem gets longer, which offsets part of the drift to the left at
  // its slanted foot.
  double stemTopX = 1.0 + 0.22 * (n - 1);
  double bottom = top + n + 1.2;
  c.Line(stemTopX, top, stemTopX - slope * (bottom - top), bottom, c.Stroke(0.13));
  for (int i = 0; i < n; ++i) {
    double y = top + i;
    // Follows the slant of the stem, so that every hook ends on it: one space further down means
    // 0.28 further left.
    double x = stemTopX - slope * i;
    c.Circle(x - 0.62, y + 0.22, 0.24);
    c.Curve({x - 0.75, y + 0.35}, {x - 0.5, y + 0.6}, {x - 0.2, y + 0.4}, {x, y}, c.Stroke(0.14), c.Stroke(0.12));
  }
}
void EighthRest(C& c) { HookedRest(c, 1); }
void SixteenthRest(C& c) { HookedRest(c, 2); }
void Rest32(C& c) { HookedRest(c, 3); }
void Rest64(C& c) { HookedRest(c, 4); }
void Rest128(C& c) { HookedRest(c, 5); }

// ---- group 4: accidentals ----

void Flat(C& c) {
  c.Line(0.12, -1.8, 0.12, 0.5, c.Stroke(0.12));
  // The bowl leaves the foot of the stem at full weight and returns to the stem at -0.2, closing
  // the shape without a separate stroke.
  c.Curve({0.12, 0.5}, {0.95, 0.0}, {0.95, -0.7}, {0.12, -0.2}, c.Stroke(0.26), c.Stroke(0.12));
}
void FlatFlat(C& c) {
  Flat(c);
  // Translate adds to the current shift, so this also works when the caller has already moved the
  // canvas: between parentheses the second flat lands at 0.35 + 0.7 = 1.05.
  c.Translate(0.7, 0);
  Flat(c);
  c.Translate(-0.7, 0);
}
void Natural(C& c) {
  double w = c.Stroke(0.11), bar = c.Stroke(0.24);
  c.Line(0.12, -1.3, 0.12, 0.5, w);
  c.Line(0.72, -0.5, 0.72, 1.3, w);
  // The bars end exactly where the stems do: the upper one meets the top of the right stem at
  // -0.5, and the lower one starts at the foot of the left stem at 0.5.
  c.Line(0.12, -0.3, 0.72, -0.5, bar);
  c.Line(0.12, 0.5, 0.72, 0.3, bar);
}
void Sharp(C& c) {
  double w = c.Stroke(0.1), bar = c.Stroke(0.25);
  c.Line(0.35, -1.3, 0.35, 1.2, w);
  c.Line(0.8, -1.2, 0.8, 1.3, w);
  c.Line(0.05, -0.3, 1.1, -0.55, bar);
  c.Line(0.05, 0.55, 1.1, 0.3, bar);
}
void DoubleSharp(C& c) {
  double w = c.Stroke(0.13);
  c.Line(0.1, -0.42, 0.9, 0.42, w);
  c.Line(0.1, 0.42, 0.9, -0.42, w);
  // The four squares are 0.28 wide at every size, unlike the arms, whose width goes through
  // Stroke.
  for (double x : {0.14, 0.86})
    for (double y : {-0.38, 0.38}) c.Box(x - 0.14, y - 0.14, x + 0.14, y + 0.14);
}
void NaturalFlat(C& c) {
  Natural(c);
  c.Translate(0.95, 0);
  Flat(c);
  c.Translate(-0.95, 0);
}
void NaturalSharp(C& c) {
  Natural(c);
  c.Translate(0.95, 0);
  Sharp(c);
  c.Translate(-0.95, 0);
}
void SmallFlatFlat(C& c) {
  double w = c.Stroke(0.1);
  // Draws the same narrow flat twice, half a space apart, closer than the 0.7 of the full-size
  // double flat.
  for (double x : {0.1, 0.6}) {
    c.Line(x, -1.2, x, 0.4, w);
    c.Curve({x, 0.4}, {x + 0.6, 0.0}, {x + 0.6, -0.5}, {x, -0.1}, c.Stroke(0.2), w);
  }
}
// The accidental drawn by `inner`, `width` wide, between parentheses.
void InParens(C& c, void (*inner)(C&), double width) {
  double w = c.Stroke(0.1);
  c.Curve({0.22, -0.95}, {-0.02, -0.45}, {-0.02, 0.45}, {0.22, 0.95}, w, w);
  // Makes room for the left parenthesis. inner must leave the shift as it found it, or the right
  // parenthesis would be displaced.
  c.Translate(0.35, 0);
  inner(c);
  c.Translate(-0.35, 0);
  // The shift, the accidental's width and a gap of 0.15. For a flat of width 0.8 the right
  // parenthesis starts at 1.3. The width is passed by hand and has to follow any change to the
  // accidental's drawing.
  double r = 0.35 + width + 0.15;
  c.Curve({r, -0.95}, {r + 0.24, -0.45}, {r + 0.24, 0.45}, {r, 0.95}, w, w);
}
void ParenFlatFlat(C& c) { InParens(c, FlatFlat, 1.4); }
void ParenFlat(C& c) { InParens(c, Flat, 0.8); }
void ParenNatural(C& c) { InParens(c, Natural, 0.8); }
void ParenSharp(C& c) { InParens(c, Sharp, 1.15); }
void ParenDoubleSharp(C& c) { InParens(c, DoubleSharp, 1.0); }

// ---- group 5: digits and time symbols ----

template <int D>
void DigitGlyph(C& c) {
  // The digit is a template argument, so that each one becomes a plain function of the canvas that
  // the table can point to.
  Digit(c, D, 0, 0, 1.0);
}
void CommonTime(C& c) {
  c.Ellipse(0.85, 2, 0.85, 1.0);
  // The inner ellipse is centred 0.05 further right than the outer one, which makes the left side
  // of the C heavier.
  c.Ellipse(0.9, 2, 0.85 - c.Stroke(0.32), 1.0 - c.Stroke(0.14), 0, true);
  // Opens the C to the right. The ball at its upper tip reaches down to y 1.62, into this box, and
  // so has to be drawn after it.
  c.Box(0.95, 1.55, 1.9, 2.45, true);
  c.Circle(1.45, 1.45, 0.17);
}
void CutTime(C& c) {
  CommonTime(c);
  // Must follow the C, whose erased inside would otherwise remove the middle of the stroke.
  c.Line(0.95, 0.6, 0.95, 3.4, c.Stroke(0.13));
}
void PlusFigure(C& c) {
  double w = c.Stroke(0.22);
  // Centred on y 1, the middle of a digit that is two spaces high.
  c.Line(0.1, 1.0, 1.1, 1.0, w);
  c.Line(0.6, 0.5, 0.6, 1.5, w);
}
void UnknownFigure(C& c) {  // an "x" for a figure not known
  double w = c.Stroke(0.24);
  c.Line(0.15, 0.5, 1.05, 1.5, w);
  c.Line(0.15, 1.5, 1.05, 0.5, w);
}

// ---- dynamics letters (x-height from -0.5 to 0.5), each returns its advance ----

double LetterP(C& c, double x) {
  c.Line(x + 0.38, -0.5, x + 0.08, 1.15, c.Stroke(0.22));
  c.Ellipse(x + 0.68, 0, 0.4, 0.46, -15);
  // The counter has the same centre and tilt as the bowl. Its walls are 0.2 at the sides and 0.15
  // at top and bottom, before Stroke widens them.
  c.Ellipse(x + 0.68, 0, 0.4 - c.Stroke(0.2), 0.46 - c.Stroke(0.15), -15, true);
  c.Line(x - 0.05, 1.15, x + 0.3, 1.15, c.Stroke(0.1));
  return 1.1;
}
double LetterM(C& c, double x) {
  double w = c.Stroke(0.19);
  c.Line(x + 0.28, -0.45, x + 0.1, 0.5, w);
  c.Curve({x + 0.25, -0.3}, {x + 0.5, -0.65}, {x + 0.8, -0.5}, {x + 0.6, 0.5}, w, w);
  c.Curve({x + 0.67, -0.3}, {x + 0.95, -0.65}, {x + 1.25, -0.5}, {x + 1.05, 0.5}, w, w);
  return 1.3;
}
double LetterF(C& c, double x) {
  c.Curve({x + 1.0, -1.05}, {x + 0.6, -1.5}, {x + 0.5, -0.8}, {x + 0.4, 0.2}, c.Stroke(0.12), c.Stroke(0.26));
  c.Curve({x + 0.4, 0.2}, {x + 0.3, 1.2}, {x + 0.1, 1.6}, {x - 0.2, 1.3}, c.Stroke(0.26), c.Stroke(0.12));
  c.Line(x + 0.12, -0.45, x + 0.85, -0.45, c.Stroke(0.12));
  return 0.85;
}
double LetterS(C& c, double x) {
  double w = c.Stroke(0.2);
  c.Curve({x + 0.75, -0.4}, {x + 0.4, -0.7}, {x + 0.05, -0.3}, {x + 0.42, 0.0}, w, w);
  c.Curve({x + 0.42, 0.0}, {x + 0.75, 0.3}, {x + 0.4, 0.7}, {x + 0.05, 0.4}, w, w);
  return 0.85;
}
double LetterZ(C& c, double x) {
  c.Polyline({{x + 0.15, -0.45}, {x + 0.85, -0.45}, {x + 0.1, 0.45}, {x + 0.8, 0.45}}, c.Stroke(0.17));
  return 0.95;
}
double LetterR(C& c, double x) {
  c.Line(x + 0.28, -0.45, x + 0.1, 0.5, c.Stroke(0.22));
  c.Curve({x + 0.22, -0.2}, {x + 0.4, -0.55}, {x + 0.7, -0.55}, {x + 0.78, -0.35}, c.Stroke(0.18), c.Stroke(0.14));
  return 0.9;
}
// Sets the letters from left to right, each at the sum of the advances before it. For "sfz" the s
// is at 0, the f at 0.85 and the z at 1.7. An empty string draws nothing.
void Dynamic(C& c, const char* letters) {
  double x = 0;
  for (const char* p = letters; *p; ++p) {
    switch (*p) {
      case 'p': x += LetterP(c, x); break;
      case 'm': x += LetterM(c, x); break;
      case 'f': x += LetterF(c, x); break;
      case 's': x += LetterS(c, x); break;
      case 'z': x += LetterZ(c, x); break;
      // The r has no case of its own, so any letter not listed above is drawn as an r as well.
      default: x += LetterR(c, x); break;
    }
  }
}
void Ppp(C& c) { Dynamic(c, "ppp"); }
void Pp(C& c) { Dynamic(c, "pp"); }
void P(C& c) { Dynamic(c, "p"); }
void Mp(C& c) { Dynamic(c, "mp"); }
void Mf(C& c) { Dynamic(c, "mf"); }
void F(C& c) { Dynamic(c, "f"); }
void Ff(C& c) { Dynamic(c, "ff"); }
void Fff(C& c) { Dynamic(c, "fff"); }
void Sf(C& c) { Dynamic(c, "sf"); }
void Sfz(C& c) { Dynamic(c, "sfz"); }
void Fz(C& c) { Dynamic(c, "fz"); }
void Rfz(C& c) { Dynamic(c, "rfz"); }
void Fp(C& c) { Dynamic(c, "fp"); }
void Sfp(C& c) { Dynamic(c, "sfp"); }

// ---- marks: scripts, ornaments, articulation ----

void Segno(C& c) {
  double w = c.Stroke(0.26);
  c.Curve({1.1, -0.9}, {0.7, -1.3}, {0.1, -1.0}, {0.6, -0.2}, c.Stroke(0.12), w);
  c.Curve({0.6, -0.2}, {1.1, 0.6}, {0.6, 1.2}, {0.1, 0.85}, w, c.Stroke(0.12));
  c.Line(0.0, 1.1, 1.2, -1.1, c.Stroke(0.1));
  c.Circle(0.15, -0.45, 0.15);
  c.Circle(1.05, 0.45, 0.15);
}
void Coda(C& c) {
  // The ring precedes the cross lines, because it erases its own inside.
  RingEllipse(c, 0.7, 0, 0.55, 0.75, 0.2);
  double w = c.Stroke(0.1);
  c.Line(0.7, -1.15, 0.7, 1.15, w);
  c.Line(-0.05, 0, 1.45, 0, w);
}
void Breath(C& c) {
  c.Circle(0.3, -0.2, 0.22);
  c.Curve({0.45, -0.25}, {0.55, 0.1}, {0.4, 0.4}, {0.15, 0.55}, c.Stroke(0.16), c.Stroke(0.08));
}
void Caesura(C& c) {
  double w = c.Stroke(0.13);
  c.Line(0.0, 0.8, 0.5, -0.8, w);
  c.Line(0.4, 0.8, 0.9, -0.8, w);
}
void UpBow(C& c) { c.Polyline({{0.15, -0.6}, {0.58, 0.6}, {1.01, -0.6}}, c.Stroke(0.1)); }
void DownBow(C& c) {
  c.Box(0.1, -0.5, 1.1, -0.2);
  c.Line(0.14, -0.4, 0.14, 0.5, c.Stroke(0.1));
  c.Line(1.06, -0.4, 1.06, 0.5, c.Stroke(0.1));
}
void Trill(C& c) {
  double w = c.Stroke(0.18);
  c.Line(0.3, -0.8, 0.15, 0.45, w);
  c.Line(0.0, -0.35, 0.55, -0.35, c.Stroke(0.1));
  c.Curve({0.15, 0.45}, {0.15, 0.6}, {0.4, 0.6}, {0.5, 0.4}, c.Stroke(0.1), c.Stroke(0.1));
  // The r is borrowed from the dynamics letters. Its advance is not needed, since nothing is set
  // after it here.
  LetterR(c, 0.55);
}
// Makes 2 x teeth + 1 points, 0.3 apart, that begin and end at the low position. Two teeth give
// five points and a width of 1.2, and the mark's middle at 0.6 is what the centred forms and the
// mordent's stroke rely on.
void Zigzag(C& c, int teeth, double x, double y) {
  std::vector<Point> p;
  for (int i = 0; i <= 2 * teeth; ++i) p.push_back({x + 0.3 * i, y + (i % 2 ? -0.3 : 0.3)});
  c.Polyline(p, c.Stroke(0.15));
}
void Prall(C& c) { Zigzag(c, 2, 0, 0); }
void Mordent(C& c) {
  Zigzag(c, 2, 0, 0);
  c.Line(0.6, -0.6, 0.6, 0.6, c.Stroke(0.1));
}
void Turn(C& c) {
  double w = c.Stroke(0.2), thin = c.Stroke(0.08);
  // Both halves start from the middle at (0.55, 0.05) with the heavy width and thin out towards
  // the dots.
  c.Curve({0.55, 0.05}, {0.3, -0.6}, {-0.15, -0.2}, {0.2, 0.1}, w, thin);
  c.Curve({0.55, 0.05}, {0.85, 0.6}, {1.3, 0.2}, {0.95, -0.1}, w, thin);
  c.Circle(0.2, 0.08, 0.12);
  c.Circle(0.95, -0.08, 0.12);
}
void ReverseTurn(C& c) {
  double w = c.Stroke(0.2), thin = c.Stroke(0.08);
  // The curves of the turn with every y negated; a change to one shape has to be repeated in the
  // other.
  c.Curve({0.55, -0.05}, {0.3, 0.6}, {-0.15, 0.2}, {0.2, -0.1}, w, thin);
  c.Curve({0.55, -0.05}, {0.85, -0.6}, {1.3, -0.2}, {0.95, 0.1}, w, thin);
}
// With dir 1 the shape opens downwards, with its dot below the crown; -1 multiplies every y and
// turns it over for use below the staff. kind picks the outline: 0 round, 1 angular, and any other
// value square.
void FermataShape(C& c, double dir, int kind) {
  double w = c.Stroke(0.22), thin = c.Stroke(0.08);
  double cx = kHeadMiddle;
  if (kind == 0) {  // round
    c.Curve({cx - 1.1, 0.5 * dir}, {cx - 1.05, -0.9 * dir}, {cx + 1.05, -0.9 * dir}, {cx + 1.1, 0.5 * dir}, thin, thin);
    // Thickens the crown: the thin arch peaks at -0.55 and this heavier stroke at about -0.54, so
    // the two merge there and the ends stay thin.
    c.Curve({cx - 0.7, -0.35 * dir}, {cx - 0.3, -0.6 * dir}, {cx + 0.3, -0.6 * dir}, {cx + 0.7, -0.35 * dir}, w, w);
  } else if (kind == 1) {  // short: angular
    c.Polyline({{cx - 1.0, 0.5 * dir}, {cx, -0.7 * dir}, {cx + 1.0, 0.5 * dir}}, c.Stroke(0.14));
  } else {  // long and very long: square
    c.Box(cx - 1.0, -0.7 * dir, cx + 1.0, -0.45 * dir);
    c.Line(cx - 0.95, -0.55 * dir, cx - 0.95, 0.5 * dir, c.Stroke(0.1));
    c.Line(cx + 0.95, -0.55 * dir, cx + 0.95, 0.5 * dir, c.Stroke(0.1));
    // Kind 3 differs from kind 2 only by this second bar inside the first.
    if (kind == 3) c.Box(cx - 1.0, -0.35 * dir, cx + 1.0, -0.2 * dir);
  }
  c.Circle(cx, 0.3 * dir, 0.18);
}
void FermataAbove(C& c) { FermataShape(c, 1, 0); }
void FermataBelow(C& c) { FermataShape(c, -1, 0); }
void ShortFermataAbove(C& c) { FermataShape(c, 1, 1); }
void ShortFermataBelow(C& c) { FermataShape(c, -1, 1); }
void LongFermataAbove(C& c) { FermataShape(c, 1, 2); }
void LongFermataBelow(C& c) { FermataShape(c, -1, 2); }
void VeryLongFermataAbove(C& c) { FermataShape(c, 1, 3); }
void VeryLongFermataBelow(C& c) { FermataShape(c, -1, 3); }
void Staccato(C& c) { c.Circle(kHeadMiddle, 0, 0.18); }
// The top edge is fixed at -0.08 and the bar grows downwards. At 4 pixels per staff space Stroke
// returns 0.25 and the bar ends at 0.17.
void Tenuto(C& c) { c.Box(kHeadMiddle - 0.6, -0.08, kHeadMiddle + 0.6, c.Stroke(0.16) - 0.08); }
void Portato(C& c) {
  // The upper edge stays at -0.35 and widening moves the lower one towards the dot. At 4 pixels it
  // reaches -0.1, still clear of the dot's top at 0.08.
  c.Box(kHeadMiddle - 0.6, -0.35, kHeadMiddle + 0.6, c.Stroke(0.14) - 0.35);
  c.Circle(kHeadMiddle, 0.25, 0.17);
}
// The portato turned over: here the lower edge is fixed at 0.35 and the bar grows upwards, towards
// the dot.
void VerticalPortatoBelow(C& c) {
  c.Box(kHeadMiddle - 0.6, 0.35 - c.Stroke(0.14), kHeadMiddle + 0.6, 0.35);
  c.Circle(kHeadMiddle, -0.25, 0.17);
}
void Accent(C& c) { c.Polyline({{kHeadMiddle - 0.7, -0.4}, {kHeadMiddle + 0.7, 0}, {kHeadMiddle - 0.7, 0.4}}, c.Stroke(0.12)); }
void Marcato(C& c) {
  // One outline of six points with the notch built in, so no erasing is needed and ink already
  // under the notch is left alone.
  c.Polygon({{kHeadMiddle - 0.5, 0.55}, {kHeadMiddle, -0.6}, {kHeadMiddle + 0.5, 0.55}, {kHeadMiddle + 0.25, 0.55},
             {kHeadMiddle, -0.05}, {kHeadMiddle - 0.3, 0.55}});
}
void Wedge(C& c) { c.Polygon({{kHeadMiddle - 0.22, -0.5}, {kHeadMiddle + 0.22, -0.5}, {kHeadMiddle, 0.5}}); }
void Espressivo(C& c) {
  double w = c.Stroke(0.1);
  c.Polyline({{kHeadMiddle - 0.05, -0.35}, {kHeadMiddle - 0.9, 0}, {kHeadMiddle - 0.05, 0.35}}, w);
  c.Polyline({{kHeadMiddle + 0.05, -0.35}, {kHeadMiddle + 0.9, 0}, {kHeadMiddle + 0.05, 0.35}}, w);
}
void Stopped(C& c) {
  double w = c.Stroke(0.14);
  c.Line(kHeadMiddle - 0.45, 0, kHeadMiddle + 0.45, 0, w);
  c.Line(kHeadMiddle, -0.45, kHeadMiddle, 0.45, w);
}
void SmallDot(C& c) { c.Circle(kHeadMiddle, 0, 0.12); }
void OpenCircle(C& c) { RingEllipse(c, kHeadMiddle, 0, 0.35, 0.35, 0.1); }
void SnapPizzicato(C& c) {
  RingEllipse(c, kHeadMiddle, 0.1, 0.38, 0.38, 0.1);
  // The stroke runs on to the centre of the ring, so it has to come after the ring has erased its
  // inside.
  c.Line(kHeadMiddle, -0.55, kHeadMiddle, 0.1, c.Stroke(0.1));
}
void Thumb(C& c) {
  RingEllipse(c, kHeadMiddle, -0.1, 0.3, 0.4, 0.1);
  c.Line(kHeadMiddle, 0.3, kHeadMiddle, 0.65, c.Stroke(0.1));
}
void ThumbBelow(C& c) {
  RingEllipse(c, kHeadMiddle, 0.1, 0.3, 0.4, 0.1);
  c.Line(kHeadMiddle, -0.3, kHeadMiddle, -0.65, c.Stroke(0.1));
}
// Shifts the mark so that its middle, 0.58 in its own coordinates, falls on the head's middle. The
// shift is zero as long as kHeadMiddle is 0.58, and follows the constant if that changes.
void UpBowCentred(C& c) {
  c.Translate(kHeadMiddle - 0.58, 0);
  UpBow(c);
  c.Translate(0.58 - kHeadMiddle, 0);
}
void DownBowCentred(C& c) {
  c.Translate(kHeadMiddle - 0.6, 0);
  DownBow(c);
  c.Translate(0.6 - kHeadMiddle, 0);
}
// The pair of letters is taken to be centred at 0.7, so it moves left by 0.12.
void TrillCentred(C& c) {
  c.Translate(kHeadMiddle - 0.7, 0);
  Trill(c);
  c.Translate(0.7 - kHeadMiddle, 0);
}
void PrallCentred(C& c) {
  c.Translate(kHeadMiddle - 0.6, 0);
  Prall(c);
  c.Translate(0.6 - kHeadMiddle, 0);
}
void MordentCentred(C& c) {
  c.Translate(kHeadMiddle - 0.6, 0);
  Mordent(c);
  c.Translate(0.6 - kHeadMiddle, 0);
}
void TurnCentred(C& c) {
  c.Translate(kHeadMiddle - 0.58, 0);
  Turn(c);
  c.Translate(0.58 - kHeadMiddle, 0);
}
void ReverseTurnCentred(C& c) {
  c.Translate(kHeadMiddle - 0.58, 0);
  ReverseTurn(c);
  c.Translate(0.58 - kHeadMiddle, 0);
}
void TremoloSlashes(C& c, int n) {
  for (int i = 0; i < n; ++i) {
    // Spreads the strokes evenly round y 0 at steps of 0.6: one stroke at 0, two at -0.3 and 0.3,
    // three at -0.6, 0 and 0.6. Each stroke is 0.3 thick, which leaves gaps of the same height.
    double y = -0.6 * (n - 1) / 2 + 0.6 * i;
    c.Polygon({{kHeadMiddle - 0.6, y + 0.35}, {kHeadMiddle + 0.6, y - 0.05}, {kHeadMiddle + 0.6, y - 0.35},
               {kHeadMiddle - 0.6, y + 0.05}});
  }
}
void Tremolo1(C& c) { TremoloSlashes(c, 1); }
void Tremolo2(C& c) { TremoloSlashes(c, 2); }
void Tremolo3(C& c) { TremoloSlashes(c, 3); }
void Arpeggio(C& c) {
  std::vector<Point> p;
  // Nine points from y -2 to 2, so the wave covers the height of a five-line staff round the
  // anchor. The even count of steps brings it back to x 0 at the bottom.
  for (int i = 0; i <= 8; ++i) p.push_back({i % 2 ? 0.35 : 0.0, -2.0 + 0.5 * i});
  c.Polyline(p, c.Stroke(0.14));
}
void Glissando(C& c) { c.Line(0, 0.6, 2.0, -0.6, c.Stroke(0.12)); }
// A trill: "tr" and the wavy line that carries it on.
void TrillLine(C& c) {
  Trill(c);
  std::vector<Point> p;
  // The wave starts at x 1.15, right of the letters, and runs to 3.15, swinging 0.15 either way
  // round y -0.35.
  for (int i = 0; i <= 8; ++i) p.push_back({1.15 + 0.25 * i, -0.35 + (i % 2 ? -0.15 : 0.15)});
  c.Polyline(p, c.Stroke(0.12));
}
// An arpeggio rolled from the top: the wavy line with an arrowhead below.
void ArpeggioDown(C& c) {
  Arpeggio(c);
  // The base lies at 1.85, a little above the end of the wave at 2.0, so that the head and the
  // line overlap and leave no gap.
  c.Polygon({{-0.2, 1.85}, {0.4, 1.85}, {0.1, 2.5}});
}
// The free-symbol numbers of the group that name no symbol: the small
// block an unknown code draws, so that such an event still shows.
void UnnamedSymbol(C& c) { c.Box(0, -0.25, 0.5, 0.25); }
void OttavaMark(C& c) {
  // At scale 0.6 the digit is 1.2 high, so starting at -0.6 centres it on y 0. It is 0.72 wide,
  // which leaves a small gap before the r at 0.8.
  Digit(c, 8, 0, -0.6, 0.6);
  LetterR(c, 0.8);  // "8r" stands for the octave-alta sign's short form
}

// ---- group 7: pedal ----

void PedalDown(C& c) {
  double w = c.Stroke(0.2);
  // P
  c.Line(0.3, -0.9, 0.05, 0.5, w);
  c.Curve({0.3, -0.9}, {1.2, -1.1}, {1.2, -0.1}, {0.2, -0.15}, c.Stroke(0.18), c.Stroke(0.12));
  // e
  c.Ellipse(1.25, 0.15, 0.32, 0.32);
  c.Ellipse(1.25, 0.15, 0.32 - c.Stroke(0.13), 0.32 - c.Stroke(0.13), 0, true);
  // The crossbar of the e is drawn after the letter's counter, which would otherwise erase it.
  c.Line(0.97, 0.12, 1.5, 0.12, c.Stroke(0.08));
  // d
  c.Ellipse(2.0, 0.15, 0.32, 0.34);
  c.Ellipse(2.0, 0.15, 0.32 - c.Stroke(0.13), 0.34 - c.Stroke(0.13), 0, true);
  c.Line(2.45, -0.95, 2.3, 0.5, c.Stroke(0.15));
  c.Circle(2.75, 0.4, 0.12);
}
void PedalUp(C& c) {
  double w = c.Stroke(0.14);
  // Each line passes through the centre (0.6, 0), so four lines at 0, 45, 90 and 135 degrees give
  // a star with eight arms. The hub is drawn last, since its open middle has to cover the point
  // where they cross.
  for (int i = 0; i < 4; ++i) {
    double a = i * M_PI / 4;
    c.Line(0.6 - 0.55 * std::cos(a), -0.55 * std::sin(a), 0.6 + 0.55 * std::cos(a), 0.55 * std::sin(a), w);
  }
  c.Circle(0.6, 0, 0.2, true);
  RingEllipse(c, 0.6, 0, 0.2, 0.2, 0.08);
}
void PedalDash(C& c) { c.Line(0, 0, 1.2, 0, c.Stroke(0.1)); }

// ---- groups 14-16: the palette's pictures ----

void PaletteNote(C& c, int value) {  // 0 whole, 1 half, 2 quarter, 3 eighth ... 6 sixty-fourth
  if (value == 0) {
    WholeHead(c);
    return;
  }
  if (value == 1) HalfHead(c);
  else BlackHead(c);
  // The stem stands at the right edge of the head and rises three spaces from the head's middle.
  double stemX = 1.1;
  c.Line(stemX, 0, stemX, -3.0, c.Stroke(0.11));
  // A half note gives -1 and a quarter 0, so neither gets a flag. An eighth gets one and a
  // sixty-fourth four, at -3, -2.25, -1.5 and -0.75.
  for (int i = 0; i < value - 2; ++i) {
    // A flag is drawn from its own origin, so the origin is moved to its place on the stem and
    // back again within each pass.
    c.Translate(stemX, -3.0 + 0.75 * i);
    FlagShape(c, 1);
    c.Translate(-stemX, 3.0 - 0.75 * i);
  }
}
void PaletteWhole(C& c) { PaletteNote(c, 0); }
void PaletteHalf(C& c) { PaletteNote(c, 1); }
void PaletteQuarter(C& c) { PaletteNote(c, 2); }
void PaletteEighth(C& c) { PaletteNote(c, 3); }
void Palette16th(C& c) { PaletteNote(c, 4); }
void Palette32nd(C& c) { PaletteNote(c, 5); }
void Palette64th(C& c) { PaletteNote(c, 6); }
// A note of a triplet: a small 3 above the stem.
template <int V>
void PaletteTriplet(C& c) {
  PaletteNote(c, V);
  // The reduced 3 covers y -4.3 to -3.2 and so ends just above the top of the stem at -3.
  Digit(c, 3, -0.4, -4.3, 0.55);
}
// A dotted note: the dot right of the head.
template <int V>
void PaletteDotted(C& c) {
  PaletteNote(c, V);
  // The whole head is about 1.56 wide, wider than the others, so its dot stands further right.
  c.Circle(V == 0 ? 2.0 : 1.7, -0.1, 0.22);
}

// Here x is the left edge, and extra width from Stroke goes to the right. The icons are centred on
// the middle line, from -2 to 2.
void BarThin(C& c, double x) { c.Box(x, -2, x + c.Stroke(0.12), 2); }
void BarThick(C& c, double x) { c.Box(x, -2, x + 0.45, 2); }
// Here x is the centre of the dots, not the left edge as for the bars, so a dot at 1.15 begins at
// 0.93.
void BarIconDots(C& c, double x) {
  c.Circle(x, -0.5, 0.22);
  c.Circle(x, 0.5, 0.22);
}
void BarSingle(C& c) { BarThin(c, 0); }
void BarDouble(C& c) {
  BarThin(c, 0);
  BarThin(c, 0.45);
}
void BarFinal(C& c) {
  BarThin(c, 0);
  BarThick(c, 0.4);
}
void BarRepeatStart(C& c) {
  BarThick(c, 0);
  BarThin(c, 0.65);
  BarIconDots(c, 1.15);
}
void BarRepeatEnd(C& c) {
  BarIconDots(c, 0.25);
  BarThin(c, 0.6);
  BarThick(c, 0.9);
}
// The repeat end continued to the right: the thick bar covers 0.9 to 1.35, and the thin bar and
// dots after it mirror those before it.
void BarRepeatBoth(C& c) {
  BarIconDots(c, 0.25);
  BarThin(c, 0.6);
  BarThick(c, 0.9);
  BarThin(c, 1.55);
  BarIconDots(c, 2.0);
}
void BarDashed(C& c) {
  // Dashes and gaps are both half a space long. The last dash runs from 1 to 1.5, so the pattern
  // ends with a gap.
  for (int i = 0; i < 4; ++i) c.Box(0, -2 + i * 1.0, c.Stroke(0.12), -1.5 + i * 1.0);
}

// Two arcs that nearly meet at the tips and part in the middle, where they peak at -0.525 and
// -0.35, give the slur its swelling body. dir 1 arches upwards and -1 downwards.
void SlurIcon(C& c, double dir) {
  c.Curve({0, 0.3 * dir}, {0.7, -0.8 * dir}, {2.3, -0.8 * dir}, {3.0, 0.3 * dir}, c.Stroke(0.08), c.Stroke(0.08));
  c.Curve({0.1, 0.25 * dir}, {0.8, -0.55 * dir}, {2.2, -0.55 * dir}, {2.9, 0.25 * dir}, c.Stroke(0.12),
          c.Stroke(0.12));
}
void SlurUp(C& c) { SlurIcon(c, 1); }
void SlurDown(C& c) { SlurIcon(c, -1); }
// The point is at the anchor and the hairpin opens to the right; the decrescendo swaps the x
// values.
void Crescendo(C& c) { c.Polyline({{3.0, -0.6}, {0, 0}, {3.0, 0.6}}, c.Stroke(0.1)); }
void Decrescendo(C& c) { c.Polyline({{0, -0.6}, {3.0, 0}, {0, 0.6}}, c.Stroke(0.1)); }
void KeySharpIcon(C& c) {
  c.Translate(0, -0.5);
  Sharp(c);
  // The shifts add up: the second sharp is drawn at (1.2, 0.5), and the last call brings both sums
  // back to zero.
  c.Translate(1.2, 1.0);
  Sharp(c);
  c.Translate(-1.2, -0.5);
}
void KeyFlatIcon(C& c) {
  c.Translate(0, 0.3);
  Flat(c);
  // Relative to the first flat, so the second stands at (0.9, -0.5).
  c.Translate(0.9, -0.8);
  Flat(c);
  c.Translate(-0.9, 0.5);
}
// A key signature of key k (7 C major): the accidental and the count of
// sharps (k above 7) or flats (below); a natural for C major.
template <int K>
void KeyIcon(C& c) {
  // The distance from 7 in either direction, so it is never negative: K 0 gives seven flats, K 9
  // two sharps. The instances used run from 0 to 14, which keeps the count a single digit.
  const int count = K > 7 ? K - 7 : 7 - K;
  if (count == 0) {
    Natural(c);
    return;
  }
  if (K > 7) Sharp(c);
  else Flat(c);
  Digit(c, count, 1.3, -1.0, 0.9);
}
// Uses the two-arc construction of the slur, but curving downwards, with the ends on y 0.
void TieIcon(C& c) {
  c.Curve({0, 0}, {0.6, 0.7}, {1.8, 0.7}, {2.4, 0}, c.Stroke(0.08), c.Stroke(0.08));
  c.Curve({0.1, 0.05}, {0.7, 0.5}, {1.7, 0.5}, {2.3, 0.05}, c.Stroke(0.12), c.Stroke(0.12));
}

// A row holds its first code, the number of consecutive codes it serves, a description and the
// drawing function. The bits above the low eight are the group: 0x1021 is entry 0x21 of group 16.
// The rows ascend and their ranges do not overlap, so a change of count must respect the next row:
// 0xD09 with 10 codes ends at 0xD12, right before 0xD13. Several codes may share one function.
constexpr GlyphRule kRules[] = {
    // group 0
    {0x000, 1, "flag of an upward stem", FlagUp},
    {0x001, 1, "flag of a downward stem", FlagDown},
    {0x002, 1, "augmentation dot", Dot},
    {0x003, 1, "repeat dots after a bar line", RepeatDotsAfter},
    {0x004, 1, "repeat dots before a bar line", RepeatDotsBefore},
    // group 1
    {0x100, 1, "G clef", GClef},
    {0x101, 1, "F clef", FClef},
    {0x102, 1, "C clef", CClef},
    {0x103, 1, "percussion clef", PercussionClef},
    {0x104, 1, "octave mark of octave clefs", OctaveMark},
    {0x105, 1, "tuplet mark", TupletMark},
    {0x106, 1, "tablature clef", TabClef},
    // group 2
    {0x200, 1, "whole head", WholeHead},
    {0x201, 1, "half head", HalfHead},
    {0x202, 1, "black head", BlackHead},
    {0x203, 1, "cross head", CrossHead},
    {0x204, 1, "hollow diamond head", DiamondHollow},
    {0x205, 1, "black diamond head", DiamondBlack},
    {0x206, 1, "hollow triangle head", TriangleUpHollow},
    {0x207, 1, "black triangle head", TriangleUpBlack},
    {0x208, 1, "slash head", SlashHead},
    {0x209, 1, "circled cross head", CircledCross},
    {0x20A, 1, "harmonic head", HarmonicHead},
    {0x20B, 1, "hollow square head", SquareHollow},
    {0x20C, 1, "black square head", SquareBlack},
    {0x20D, 1, "black round head", RoundBlack},
    {0x20E, 1, "hollow round head", RoundHollow},
    {0x20F, 1, "small cross head (ghost note)", SmallCross},
    {0x210, 1, "black head in parentheses", BracketedHead},
    {0x211, 1, "hollow triangle head pointing down", TriangleDownHollow},
    {0x212, 1, "black triangle head pointing down", TriangleDownBlack},
    // group 3
    {0x300, 1, "whole rest", WholeRest},
    {0x301, 1, "half rest", HalfRest},
    {0x302, 1, "quarter rest", QuarterRest},
    {0x303, 1, "eighth rest", EighthRest},
    {0x304, 1, "sixteenth rest", SixteenthRest},
    {0x305, 1, "32nd rest", Rest32},
    {0x306, 1, "64th rest", Rest64},
    {0x307, 1, "128th rest", Rest128},
    // group 4
    {0x400, 1, "double flat", FlatFlat},
    {0x401, 1, "flat", Flat},
    {0x402, 1, "natural", Natural},
    {0x403, 1, "sharp", Sharp},
    {0x404, 1, "double sharp", DoubleSharp},
    {0x405, 1, "natural flat", NaturalFlat},
    {0x406, 1, "natural sharp", NaturalSharp},
    {0x407, 1, "small double flat", SmallFlatFlat},
    {0x408, 1, "double flat in parentheses", ParenFlatFlat},
    {0x409, 1, "flat in parentheses", ParenFlat},
    {0x40A, 1, "natural in parentheses", ParenNatural},
    {0x40B, 1, "sharp in parentheses", ParenSharp},
    {0x40C, 1, "double sharp in parentheses", ParenDoubleSharp},
    // group 5
    {0x500, 1, "digit 0", DigitGlyph<0>},
    {0x501, 1, "digit 1", DigitGlyph<1>},
    {0x502, 1, "digit 2", DigitGlyph<2>},
    {0x503, 1, "digit 3", DigitGlyph<3>},
    {0x504, 1, "digit 4", DigitGlyph<4>},
    {0x505, 1, "digit 5", DigitGlyph<5>},
    {0x506, 1, "digit 6", DigitGlyph<6>},
    {0x507, 1, "digit 7", DigitGlyph<7>},
    {0x508, 1, "digit 8", DigitGlyph<8>},
    {0x509, 1, "digit 9", DigitGlyph<9>},
    {0x50A, 1, "common time", CommonTime},
    {0x50B, 1, "cut time", CutTime},
    {0x50C, 1, "plus between figures", PlusFigure},
    {0x50D, 1, "figure not known", UnknownFigure},
    // group 6: free symbols of meta event 62
    {0x600, 1, "segno", Segno},
    {0x601, 1, "coda", Coda},
    {0x602, 1, "breath mark", Breath},
    {0x603, 1, "caesura", Caesura},
    {0x604, 1, "up bow", UpBow},
    {0x605, 1, "down bow", DownBow},
    {0x606, 1, "trill", Trill},
    {0x607, 1, "mordent", Mordent},
    {0x608, 1, "pralltriller", Prall},
    {0x609, 1, "turn", Turn},
    {0x60A, 1, "reversed turn", ReverseTurn},
    // group 7
    {0x700, 1, "pedal down", PedalDown},
    {0x701, 1, "pedal release", PedalUp},
    {0x702, 1, "pedal line piece", PedalDash},
    // group 8: fermatas, the below form at code + 1
    {0x800, 1, "fermata", FermataAbove},
    {0x801, 1, "fermata below", FermataBelow},
    {0x802, 1, "short fermata", ShortFermataAbove},
    {0x803, 1, "short fermata below", ShortFermataBelow},
    {0x804, 1, "long fermata", LongFermataAbove},
    {0x805, 1, "long fermata below", LongFermataBelow},
    {0x806, 1, "very long fermata", VeryLongFermataAbove},
    {0x807, 1, "very long fermata below", VeryLongFermataBelow},
    // group 9
    {0x900, 1, "staccato", Staccato},
    {0x901, 2, "tenuto (also below, 0x902)", Tenuto},
    {0x903, 1, "portato", Portato},
    {0x904, 1, "portato below", VerticalPortatoBelow},
    // group 10
    {0xA00, 1, "accent", Accent},
    {0xA01, 1, "marcato", Marcato},
    {0xA02, 1, "staccatissimo", Wedge},
    {0xA03, 1, "espressivo", Espressivo},
    {0xA04, 1, "small dot", SmallDot},
    {0xA05, 1, "trill", TrillCentred},
    {0xA06, 1, "pralltriller", PrallCentred},
    {0xA07, 1, "mordent", MordentCentred},
    {0xA08, 1, "turn", TurnCentred},
    {0xA09, 1, "open (harmonic circle)", OpenCircle},
    {0xA0A, 1, "reversed turn", ReverseTurnCentred},
    {0xA0B, 1, "up bow", UpBowCentred},
    {0xA0C, 1, "down bow (below form of the up bow row)", DownBowCentred},
    {0xA0D, 1, "snap pizzicato", SnapPizzicato},
    {0xA0E, 1, "thumb position", Thumb},
    {0xA0F, 1, "thumb position below", ThumbBelow},
    {0xA10, 1, "stopped", Stopped},
    // group 11
    {0xB00, 1, "one-stroke tremolo", Tremolo1},
    {0xB01, 1, "three-stroke tremolo", Tremolo3},
    // group 12: dynamics of meta event 63
    {0xC00, 1, "ppp", Ppp},
    {0xC01, 1, "pp", Pp},
    {0xC02, 1, "p", P},
    {0xC03, 1, "mp", Mp},
    {0xC04, 1, "mf", Mf},
    {0xC05, 1, "f", F},
    {0xC06, 1, "ff", Ff},
    {0xC07, 1, "fff", Fff},
    {0xC08, 1, "sf", Sf},
    {0xC09, 1, "sfz", Sfz},
    {0xC0A, 1, "fz", Fz},
    {0xC0B, 1, "rfz", Rfz},
    {0xC0C, 1, "fp", Fp},
    {0xC0D, 1, "sfp", Sfp},
    // group 13: free symbols of meta event 66
    {0xD00, 1, "octave sign", OttavaMark},
    {0xD01, 1, "arpeggio", Arpeggio},
    {0xD02, 1, "glissando", Glissando},
    {0xD03, 1, "one-stroke tremolo", Tremolo1},
    {0xD04, 1, "two-stroke tremolo", Tremolo2},
    {0xD05, 1, "three-stroke tremolo", Tremolo3},
    {0xD06, 2, "no symbol (also 0xD07)", UnnamedSymbol},
    {0xD08, 1, "trill with its wavy line", TrillLine},
    {0xD09, 10, "no symbol (also 0xD0A-0xD12)", UnnamedSymbol},
    {0xD13, 1, "arpeggio downwards", ArpeggioDown},
    // group 14: palette notes
    {0xE00, 1, "palette whole note", PaletteWhole},
    {0xE01, 1, "palette half note", PaletteHalf},
    {0xE02, 1, "palette quarter note", PaletteQuarter},
    {0xE03, 1, "palette eighth note", PaletteEighth},
    {0xE04, 1, "palette sixteenth note", Palette16th},
    {0xE05, 1, "palette 32nd note", Palette32nd},
    {0xE06, 2, "palette 64th note (also 0xE07)", Palette64th},
    {0xE08, 1, "palette triplet half note", PaletteTriplet<1>},
    {0xE09, 1, "palette triplet quarter note", PaletteTriplet<2>},
    {0xE0A, 1, "palette triplet eighth note", PaletteTriplet<3>},
    {0xE0B, 1, "palette triplet sixteenth note", PaletteTriplet<4>},
    {0xE0C, 2, "palette triplet 32nd note (also 0xE0D)", PaletteTriplet<5>},
    {0xE0E, 1, "palette dotted whole note", PaletteDotted<0>},
    {0xE0F, 1, "palette dotted half note", PaletteDotted<1>},
    {0xE10, 1, "palette dotted quarter note", PaletteDotted<2>},
    {0xE11, 1, "palette dotted eighth note", PaletteDotted<3>},
    {0xE12, 1, "palette dotted sixteenth note", PaletteDotted<4>},
    // group 15: bar-line icons
    {0xF00, 1, "single bar line", BarSingle},
    {0xF01, 1, "double bar line", BarDouble},
    {0xF02, 1, "final bar line", BarFinal},
    {0xF03, 1, "repeat start", BarRepeatStart},
    {0xF04, 1, "repeat end", BarRepeatEnd},
    {0xF05, 1, "repeat end and start", BarRepeatBoth},
    {0xF06, 1, "dashed bar line", BarDashed},
    // group 16: slur, hairpin, tie and key icons
    // The palette's hairpin and slur entries: crescendo (variant 0) and
    // decrescendo (1); the slur bending down (variant 0) and up (1).
    {0x1000, 1, "palette crescendo", Crescendo},
    {0x1001, 1, "palette decrescendo", Decrescendo},
    {0x1002, 1, "crescendo", Crescendo},
    {0x1003, 1, "decrescendo", Decrescendo},
    {0x1004, 1, "key of sharps", KeySharpIcon},
    {0x1005, 1, "key of flats", KeyFlatIcon},
    {0x1006, 4, "tie (also 0x1007-0x1009)", TieIcon},
    {0x100A, 1, "palette slur below", SlurDown},
    {0x100B, 8, "palette slur above (also 0x100C-0x1012)", SlurUp},
    {0x1013, 1, "key of seven flats", KeyIcon<0>},
    {0x1014, 1, "key of six flats", KeyIcon<1>},
    {0x1015, 1, "key of five flats", KeyIcon<2>},
    {0x1016, 1, "key of four flats", KeyIcon<3>},
    {0x1017, 1, "key of three flats", KeyIcon<4>},
    {0x1018, 1, "key of two flats", KeyIcon<5>},
    {0x1019, 1, "key of one flat", KeyIcon<6>},
    {0x101A, 1, "key of C", KeyIcon<7>},
    {0x101B, 1, "key of one sharp", KeyIcon<8>},
    {0x101C, 1, "key of two sharps", KeyIcon<9>},
    {0x101D, 1, "key of three sharps", KeyIcon<10>},
    {0x101E, 1, "key of four sharps", KeyIcon<11>},
    {0x101F, 1, "key of five sharps", KeyIcon<12>},
    {0x1020, 1, "key of six sharps", KeyIcon<13>},
    {0x1021, 1, "key of seven sharps", KeyIcon<14>},
};

// The staff space in pixels that each set is drawn for, indexed by set. An increase of
// kSymbolSetCount would compile and leave the new entries at zero, here and in the next array,
// until values are added.
constexpr std::array<int, kSymbolSetCount> kDesignSpace = {2, 3, 4, 5, 6, 12, 20};
// In the same order as kDesignSpace: the sets of 5 and 6 pixels have 22 groups, the others 18.
constexpr std::array<int, kSymbolSetCount> kGroupCount = {18, 18, 18, 22, 22, 18, 18};

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const GlyphRule> GlyphRules() { return kRules; }
// The index is not checked, so set must be from 0 to kSymbolSetCount - 1. A negative value would
// turn into a huge index through the cast.
int SetDesignSpace(int set) { return kDesignSpace[static_cast<size_t>(set)]; }
// The same range of set applies as for SetDesignSpace.
int SetGroupCount(int set) { return kGroupCount[static_cast<size_t>(set)]; }

}  // namespace symbolgen
