// Outline paths flattened into polygons, and the two shapes drawn from
// them: the square bracket that groups staves and the curly brace of a
// grand staff.
//
// A path is a list of commands of three 16-bit words (kind, x, y): kind 1
// an on-curve point, 2 an off-curve control point, 0 the end.  Curves are
// quadratic; two control points in a row imply an on-curve point at their
// midpoint.  Flattening works in 1/4096 pixel, splits a curve at its middle
// until each piece is flat or the depth budget is spent, and keeps at most
// 128 vertices.  Brackets and braces use a budget of 64 and 16, or 8 and 2
// with the preferences' coarse score curves on screen (never when
// printing).  Both skip drawing outside the walk's clip rectangle.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <span>

#include "host/gdi/gdi_types.h"

namespace orvandel {

inline constexpr int kOutlineMaxVertices = 128;

struct PathCommand {
  int16_t kind;  // 0 end, 1 on-curve, 2 off-curve
  int16_t x, y;
};
inline constexpr int16_t kPathEnd = 0;
inline constexpr int16_t kPathOn = 1;
inline constexpr int16_t kPathOff = 2;

// Flattens a path with a depth budget into `out` (at most 128 vertices);
// answers the vertex count.
int FlattenOutlinePath(std::span<const PathCommand> path, int budget, std::span<host::POINT> out);

// The bracket budget (64 fine, 8 coarse) and the brace budget (16, 2).
int BracketCurveBudget();
int BraceCurveBudget();

// x, y the bar's top-left, w its width, c the hook size, h the height.
void DrawBracket(int x, int y, int w, int c, int h);
// The brace in the box x, y, w, h, opening to the right.
void DrawBrace(int x, int y, int w, int h);

}  // namespace orvandel
