// The small icons (1 to 324) drawn in 25 x 16 cells for objects in lists
// and parameter boxes.
//
// Icon 1 is a single image; the numbers from 2 on run through 19 strips of
// images (resources/strips/small_icons_*.txt), numbered one after the other
// with one number left free after each strip: a free number draws an empty
// cell in the background colour.  Number 0 and numbers above 324 draw an
// empty box.  The limit falls inside the last strip, whose last three
// images have no number.  User-interface thread.
#pragma once

namespace orvandel {

inline constexpr int kSmallIconWidth = 25;
inline constexpr int kSmallIconHeight = 16;
inline constexpr int kSmallIconLast = 324;
inline constexpr int kSmallIconStrips = 19;

// Where a number lies: strip 0 is icon 1, strips 1-19 the numbered ones;
// index -1 is the free number after a strip, strip -1 a number outside.
struct SmallIconPlace {
  int strip = -1;
  int index = -1;
};
SmallIconPlace SmallIconPlaceOf(int number);
// The length of strip 1-19 (0 outside).
int SmallIconStripLength(int strip);

// Draws the icon at x, y: inverted in the walk's text mode 1 and above,
// otherwise copied, or painted over the cell (source OR destination) when
// `paintOver` is non-zero.
void DrawSmallIcon(int x, int y, int number, int paintOver);

// Tests: receives every DrawSmallIcon call (null for none).
using SmallIconObserver = void (*)(int x, int y, int icon, int mode);
SmallIconObserver SetSmallIconObserver(SmallIconObserver observer);

}  // namespace orvandel
