// A checker that reads notation back from pixels, as a musician's eye
// would: it finds the staves (five evenly spaced long horizontal lines),
// derives the staff space, finds the bar lines of a staff (thin vertical
// strokes from its top to its bottom line) and looks for ink off the staff
// lines in a box, so that a clef, the sharps of a key and the digits of a
// time signature can be checked at the places a reader expects them; per
// bar it finds heads (filled or open), stems, beams and their slope, dots,
// accidentals and ties.  Its widths and gaps follow the staff space, down
// to a space of three pixels.  It works on any picture given as an ink
// test (a window's pixels or a screenshot), so the same checks serve
// drawing tests and screenshots.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace orvandel::testing {

struct InkPicture {
  int width = 0, height = 0;
  std::function<bool(int x, int y)> ink;
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink(x, y); }
};

struct FoundStaff {
  int lines[5] = {};  // the rows of the five lines, top first
  // The first and last row each line's ink covers (a thick line covers
  // more than its middle row).
  int lineFrom[5] = {}, lineTo[5] = {};
  int space = 0;      // the staff space in pixels
  int left = 0, right = 0;  // where the lines run
  int Top() const { return lines[0]; }
  int Bottom() const { return lines[4]; }
  // The row of a staff position in half spaces below the top line.
  int RowOf(int halfSpaces) const { return lines[0] + halfSpaces * space / 2; }
};

// Rows whose ink runs at least `minRun` pixels without a gap, with the
// first and last column of that run.
struct LongRow {
  int y, left, right;
};
inline std::vector<LongRow> LongRunRows(const InkPicture& p, int minRun) {
  std::vector<LongRow> rows;
  for (int y = 0; y < p.height; ++y) {
    int run = 0, best = 0, bestEnd = 0;
    for (int x = 0; x < p.width; ++x) {
      run = p.At(x, y) ? run + 1 : 0;
      if (run > best) {
        best = run;
        bestEnd = x;
      }
    }
    if (best >= minRun) rows.push_back({y, bestEnd - best + 1, bestEnd});
  }
  return rows;
}

// The staves of a picture, top first.  Adjacent rows of one thick line
// count as one line (their middle row); a block of many rows (a filled
// area) is no line.  The staff runs where all five lines run.
inline std::vector<FoundStaff> FindStaves(const InkPicture& p, int minRun) {
  std::vector<LongRow> rows = LongRunRows(p, minRun);
  struct Line {
    int y, left, right, from, to;
  };
  std::vector<Line> lines;
  for (size_t i = 0; i < rows.size();) {
    size_t j = i;
    int left = rows[i].left, right = rows[i].right;
    while (j + 1 < rows.size() && rows[j + 1].y == rows[j].y + 1) {
      ++j;
      left = std::max(left, rows[j].left);
      right = std::min(right, rows[j].right);
    }
    if (j - i < 4) lines.push_back({(rows[i].y + rows[j].y) / 2, left, right, rows[i].y, rows[j].y});
    else lines.push_back({-1000, 0, 0, 0, 0});  // a filled area breaks any staff
    i = j + 1;
  }
  std::vector<FoundStaff> staves;
  for (size_t i = 0; i + 4 < lines.size();) {
    const int d = lines[i + 1].y - lines[i].y;
    bool even = d > 1 && lines[i].y >= 0;
    for (size_t k = 1; k < 4 && even; ++k) even = std::abs(lines[i + k + 1].y - lines[i + k].y - d) <= 1;
    if (!even) {
      ++i;
      continue;
    }
    FoundStaff s;
    s.left = lines[i].left;
    s.right = lines[i].right;
    for (size_t k = 0; k < 5; ++k) {
      s.lines[k] = lines[i + k].y;
      s.lineFrom[k] = lines[i + k].from;
      s.lineTo[k] = lines[i + k].to;
      s.left = std::max(s.left, lines[i + k].left);
      s.right = std::min(s.right, lines[i + k].right);
    }
    s.space = (s.lines[4] - s.lines[0] + 2) / 4;
    staves.push_back(s);
    i += 5;
  }
  return staves;
}

// Whether a row is one of the staff's lines: a row its ink covers.  (A
// pixel either side would leave nothing between the lines at a staff
// space of three pixels.)
inline bool OnStaffLine(const FoundStaff& s, int y) {
  for (size_t k = 0; k < 5; ++k)
    if (y >= s.lineFrom[k] && y <= s.lineTo[k]) return true;
  return false;
}

// Ink pixels in the box (x0..x1, y0..y1) that lie off the staff lines.
inline int InkOffLines(const InkPicture& p, const FoundStaff& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) {
    if (OnStaffLine(s, y)) continue;
    for (int x = x0; x <= x1; ++x) n += p.At(x, y) ? 1 : 0;
  }
  return n;
}

// The x of every column inked from the top line to the bottom line whose
// stroke is at most `maxWidth` wide (bar lines; a thick final bar counts
// once, at its left column).
inline std::vector<int> FindBarLines(const InkPicture& p, const FoundStaff& s, int maxWidth) {
  std::vector<int> full;
  for (int x = s.left; x <= s.right; ++x) {
    bool all = true;
    for (int y = s.Top(); y <= s.Bottom() && all; ++y) all = p.At(x, y);
    if (all) full.push_back(x);
  }
  std::vector<int> bars;
  for (size_t i = 0; i < full.size();) {
    size_t j = i;
    while (j + 1 < full.size() && full[j + 1] == full[j] + 1) ++j;
    if (static_cast<int>(j - i + 1) <= maxWidth) bars.push_back(full[i]);
    i = j + 1;
  }
  return bars;
}

// What a reader finds at a line start: a clef, a key's first sharp on the
// top line (treble) and the two figures of a time signature.
struct LineStartFindings {
  bool clef = false;
  bool sharpOnTopLine = false;
  bool numerator = false, denominator = false;
  std::string Describe() const {
    return std::string("clef ") + (clef ? "yes" : "no") + ", sharp on the top line " +
           (sharpOnTopLine ? "yes" : "no") + ", time figures " + (numerator ? "yes" : "no") + "/" +
           (denominator ? "yes" : "no");
  }
};
// The clef from x0 for four spaces, the key from keyX for one accidental,
// the time signature from timeX for one figure (1.5 spaces).
inline LineStartFindings ReadLineStart(const InkPicture& p, const FoundStaff& s, int x0, int keyX, int timeX) {
  LineStartFindings f;
  const int sp = s.space;
  f.clef = InkOffLines(p, s, x0, s.Top() - sp, x0 + 3 * sp, s.Bottom() + sp) > 3 * sp;
  // A sharp on the top line has ink both above and below it.
  f.sharpOnTopLine = InkOffLines(p, s, keyX, s.Top() - sp / 2, keyX + sp, s.Top() - 1) > 0 &&
                     InkOffLines(p, s, keyX, s.Top() + 2, keyX + sp, s.Top() + sp / 2) > 0;
  f.numerator = InkOffLines(p, s, timeX, s.Top() + 1, timeX + 3 * sp / 2, s.RowOf(4) - 1) > sp / 2;
  f.denominator = InkOffLines(p, s, timeX, s.RowOf(4) + 1, timeX + 3 * sp / 2, s.Bottom() - 1) > sp / 2;
  return f;
}

// The glyph groups from the staff's left edge: runs of columns with ink off
// the staff lines (within two spaces above and below the staff), separated
// by at least `gap` columns without; at most `most` groups.
struct InkGroup {
  int left = 0, right = 0;
};
inline std::vector<InkGroup> GlyphGroups(const InkPicture& p, const FoundStaff& s, int gap, size_t most) {
  std::vector<InkGroup> groups;
  int blank = gap;
  for (int x = s.left; x <= s.right && groups.size() <= most; ++x) {
    const bool ink = InkOffLines(p, s, x, s.Top() - 2 * s.space, x, s.Bottom() + 2 * s.space) > 0;
    if (ink) {
      if (blank >= gap) groups.push_back({x, x});
      groups.back().right = x;
      blank = 0;
    } else {
      ++blank;
    }
  }
  if (groups.size() > most) groups.resize(most);
  return groups;
}

// The line start read from its first three glyph groups: the clef, the
// key (a sharp on the top line has ink both above and below that line) and
// the time signature (a figure in the upper and one in the lower half).
// The gap that separates two glyph groups: more than a fifth of a staff
// space of blank columns.  The dots of a bass clef stand closer to it than
// that (one column at a space of six pixels, two at seventeen); the key and
// the time signature stand farther apart (one column at a space of three,
// three at six, seven at seventeen).
inline int GlyphGap(const FoundStaff& s) { return s.space / 5 + 1; }

inline LineStartFindings ReadLineStartGroups(const InkPicture& p, const FoundStaff& s) {
  LineStartFindings f;
  const std::vector<InkGroup> g = GlyphGroups(p, s, GlyphGap(s), 3);
  if (g.size() < 3) return f;
  const int sp = s.space;
  f.clef = InkOffLines(p, s, g[0].left, s.Top() - sp, g[0].right, s.Bottom() + sp) > 2 * sp;
  f.sharpOnTopLine = InkOffLines(p, s, g[1].left, s.Top() - sp / 2, g[1].right, s.Top() - 1) > 0 &&
                     InkOffLines(p, s, g[1].left, s.Top() + 2, g[1].right, s.Top() + sp / 2) > 0;
  f.numerator = InkOffLines(p, s, g[2].left, s.Top() + 1, g[2].right, s.RowOf(4) - 1) > sp / 2;
  f.denominator = InkOffLines(p, s, g[2].left, s.RowOf(4) + 1, g[2].right, s.Bottom() - 1) > sp / 2;
  return f;
}

// ---- per bar: heads, stems, ledger lines, beams and rests ----

// The bars of a staff right of `from` (the end of the line-start group):
// the first from there to the first bar line, each further one from one
// bar line to the next; only bars whose closing line lies on the picture
// count.
struct FoundBar {
  int left = 0, right = 0;
};
inline std::vector<FoundBar> BarsRightOf(const InkPicture& p, const FoundStaff& s, int from) {
  const int maxWidth = std::max(2, s.space / 3);
  std::vector<int> lines = FindBarLines(p, s, maxWidth);
  // A bar line stands clear: its stroke just below the top line is thin
  // (a stem that reaches from a head in the top space down through the
  // staff has the head there), and there is little ink off the staff lines
  // in the glyph gap just left and right of it (the upright of a time
  // signature's 4 has its crossbar).
  const int gap = GlyphGap(s);
  auto clear = [&](int x) {
    int right = x;
    const int below = s.lineTo[0] + 1;  // the first row below the top line's ink
    while (p.At(right + 1, below) && right - x < s.space) ++right;
    if (right - x + 1 > maxWidth) return false;
    return InkOffLines(p, s, x - gap, s.Top(), x - 1, s.Bottom()) + InkOffLines(p, s, right + 1, s.Top(), right + gap, s.Bottom()) <=
           s.space / 2;
  };
  lines.erase(std::remove_if(lines.begin(), lines.end(), [&](int x) { return x < from || !clear(x); }), lines.end());
  std::vector<FoundBar> bars;
  if (!lines.empty()) bars.push_back({from, lines[0]});
  for (size_t i = 0; i + 1 < lines.size(); ++i) bars.push_back({lines[i], lines[i + 1]});
  return bars;
}

// The half width of a head's core box and its half height: a filled head
// inks the whole box, a stem, a beam's edge or a staff line only part of it.
inline int HeadCoreWidth(const FoundStaff& s) { return std::max(2, s.space * 2 / 3); }
inline int HeadCoreRadius(const FoundStaff& s) { return std::max(1, s.space / 3); }
inline bool FilledHeadAt(const InkPicture& p, const FoundStaff& s, int x, int halfSpaces) {
  const int row = s.RowOf(halfSpaces), r = HeadCoreRadius(s), w = HeadCoreWidth(s);
  int ink = 0, all = 0;
  for (int y = row - r; y <= row + r; ++y)
    for (int i = x; i < x + w; ++i) {
      ++all;
      ink += p.At(i, y) ? 1 : 0;
    }
  // At a staff space of three pixels or so a head's outline leaves a
  // pixel of its core open: one pixel in ten may miss, at least one.
  return ink >= all - std::max(1, all / 10);
}
// The first x in x0..x1 where a filled head of that staff position stands
// (-1 none).
inline int FindFilledHead(const InkPicture& p, const FoundStaff& s, int x0, int x1, int halfSpaces) {
  for (int x = x0; x <= x1; ++x)
    if (FilledHeadAt(p, s, x, halfSpaces)) return x;
  return -1;
}
// Ink off the staff lines in a column range around a staff position (an
// open head, a rest).
inline int InkAround(const InkPicture& p, const FoundStaff& s, int x0, int x1, int halfSpaces, int halfHeight) {
  const int row = s.RowOf(halfSpaces);
  return InkOffLines(p, s, x0, row - halfHeight, x1, row + halfHeight);
}
// The longest vertical ink run in columns x0..x1 starting within a head's
// height of `row`, going up (dir -1) or down (dir 1): a stem.
inline int StemRun(const InkPicture& p, int x0, int x1, int row, int dir, int slack) {
  int best = 0;
  for (int x = x0; x <= x1; ++x)
    for (int y0 = row - slack; y0 <= row + slack; ++y0) {
      int n = 0;
      for (int y = y0; p.At(x, y); y += dir) ++n;
      best = std::max(best, n);
    }
  return best;
}
// A ledger line: a row near `row` inked from x0 to x1 (a line longer than
// the head it crosses).
inline bool LedgerLineAt(const InkPicture& p, int x0, int x1, int row) {
  for (int y = row - 1; y <= row + 1; ++y) {
    bool all = true;
    for (int x = x0; x <= x1 && all; ++x) all = p.At(x, y);
    if (all) return true;
  }
  return false;
}
// A beam between two stems: every column between them has a run of at
// least `thick` inked rows inside the band y0..y1 (a staff line's rows
// neither count nor break a run).
inline bool BeamBetween(const InkPicture& p, const FoundStaff& s, int x0, int x1, int y0, int y1, int thick) {
  for (int x = x0; x <= x1; ++x) {
    int best = 0, run = 0;
    for (int y = y0; y <= y1; ++y) {
      if (std::find(std::begin(s.lines), std::end(s.lines), y) != std::end(s.lines)) continue;
      run = p.At(x, y) ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best < thick) return false;
  }
  return x1 >= x0;
}

// ---- open heads, dots, accidentals, ties and beam slopes ----

// Whether column x has ink in the rows of a head at that position, the
// staff lines and its middle row (a ledger line runs on there) left out;
// at a staff space below five pixels the middle row is half the head and
// counts.
inline bool HeadColumnInked(const InkPicture& p, const FoundStaff& s, int x, int halfSpaces) {
  const int row = s.RowOf(halfSpaces), r = HeadCoreRadius(s);
  for (int y = row - r; y <= row + r; ++y)
    if ((y != row || s.space < 5) && !OnStaffLine(s, y) && p.At(x, y)) return true;
  return false;
}
// The first column of the head at or right of x (within two spaces).
inline int HeadLeftEdge(const InkPicture& p, const FoundStaff& s, int x, int halfSpaces) {
  const int end = x + 2 * s.space;
  while (x < end && !HeadColumnInked(p, s, x, halfSpaces)) ++x;
  while (HeadColumnInked(p, s, x - 1, halfSpaces)) --x;
  return x;
}
// The last column of that head (its stem, on the right, included).
inline int HeadRightEdge(const InkPicture& p, const FoundStaff& s, int x, int halfSpaces) {
  x = HeadLeftEdge(p, s, x, halfSpaces);
  while (HeadColumnInked(p, s, x + 1, halfSpaces)) ++x;
  return x;
}
// Whether an open head stands from about x (its first inked column) at a
// staff position: ink around the position, no filled core there, and, in
// a row of the head off the staff lines, a blank pixel between inked ones
// inside the head's columns (the hole).  Below a staff space of five pixels a head
// has no room for a hole (a three-pixel head with a line through it fills
// in): ink around the position is all that shows.
inline bool OpenHeadAt(const InkPicture& p, const FoundStaff& s, int x, int halfSpaces) {
  const int row = s.RowOf(halfSpaces), half = std::max(1, s.space / 2);
  if (InkOffLines(p, s, x, row - half, x + 2 * s.space, row + half) == 0) return false;
  if (s.space < 5) return true;
  for (int i = x - 1; i <= x + s.space; ++i)
    if (FilledHeadAt(p, s, i, halfSpaces)) return false;
  // The hole lies inside the head's own columns.
  const int left = HeadLeftEdge(p, s, x, halfSpaces);
  const int right = std::min(HeadRightEdge(p, s, x, halfSpaces), left + 3 * s.space / 2);
  for (int y = row - half; y <= row + half; ++y) {
    if (OnStaffLine(s, y)) continue;
    int first = -1, last = -1;
    for (int i = left; i <= right; ++i)
      if (p.At(i, y)) {
        if (first < 0) first = i;
        last = i;
      }
    for (int i = first + 1; first >= 0 && i < last; ++i)
      if (!p.At(i, y)) return true;
  }
  return false;
}
// The row in the middle of the space a dot of a head at that position
// takes: its own space, or the space above a line.
inline int DotRow(const FoundStaff& s, int halfSpaces) {
  const int space = halfSpaces % 2 == 0 ? halfSpaces - 1 : halfSpaces;
  return (s.RowOf(space - 1) + s.RowOf(space + 1)) / 2;
}
// An augmentation dot right of the head from x: in the rows of the dot's
// space, the head's ink (with its stem) is followed by blank columns and
// then a small blob, within three spaces; the blob keeps to the middle of
// the space (no ink off the lines more than a third of a space from it).
inline bool DotRightOf(const InkPicture& p, const FoundStaff& s, int x, int halfSpaces) {
  const int row = DotRow(s, halfSpaces), r = std::max(1, s.space / 3);
  std::vector<InkGroup> runs;  // runs of columns with ink in the dot's rows
  bool inRun = false;
  // Runs start within three spaces; the last one is followed to its end.
  for (int i = x; i <= x + 3 * s.space + 1 || (inRun && i <= x + 6 * s.space); ++i) {
    const bool ink = InkOffLines(p, s, i, row - r, i, row + r) > 0;
    if (ink && !inRun) runs.push_back({i, i});
    if (ink) runs.back().right = i;
    inRun = ink;
  }
  if (runs.size() < 2) return false;
  const InkGroup dot = runs[1];
  if (dot.right - dot.left + 1 > std::max(2, s.space * 2 / 3)) return false;
  return InkOffLines(p, s, dot.left, row - s.space, dot.right, row - r - 1) == 0 &&
         InkOffLines(p, s, dot.left, row + r + 1, dot.right, row + s.space) == 0;
}
// An accidental left of the head from `left` (its first column), not left
// of `from`: ink off the lines reaching more than half a space above and
// below the head's row (taller than a head), with a blank column between
// it and the head.
inline bool AccidentalLeftOf(const InkPicture& p, const FoundStaff& s, int from, int left, int halfSpaces) {
  const int row = s.RowOf(halfSpaces), sp = s.space;
  const int x0 = std::max(from, left - 2 * sp);
  int x1 = left - 1;
  while (x1 > x0 && InkOffLines(p, s, x1, row - sp / 2, x1, row + sp / 2) == 0 && InkOffLines(p, s, x1, row - sp, x1, row + sp) == 0) --x1;
  if (x1 <= x0 || x1 >= left - 1) return false;  // nothing, or touching the head
  return InkOffLines(p, s, x0, row - 2 * sp, x1, row - sp / 2 - 1) > 0 && InkOffLines(p, s, x0, row + sp / 2 + 1, x1, row + 2 * sp) > 0;
}
// The first row from y0 down to y1 where `thick` inked rows begin in
// column x (staff-line rows neither count nor break the run); -1 none.
inline int BandTopAt(const InkPicture& p, const FoundStaff& s, int x, int y0, int y1, int thick) {
  int run = 0, start = -1;
  for (int y = y0; y <= y1; ++y) {
    if (std::find(std::begin(s.lines), std::end(s.lines), y) != std::end(s.lines)) continue;
    if (p.At(x, y)) {
      if (run++ == 0) start = y;
      if (run >= thick) return start;
    } else {
      run = 0;
    }
  }
  return -1;
}
// A tie between two heads of one staff position, from the right of the
// first head (x0 its last column) to the left of the second (x1 its first
// column), below the heads (below = true) or above them: every column has
// ink in the band from a third of a space to two spaces off the head's row
// (a pixel at a space of three), and
// the arc bows away from the heads (its middle no nearer the heads than
// its ends; farther at a staff space of five pixels or more).
inline bool TieBetween(const InkPicture& p, const FoundStaff& s, int x0, int x1, int halfSpaces, bool below) {
  const int row = s.RowOf(halfSpaces), sp = s.space;
  if (x1 - x0 < 3) return false;
  // The row of the arc's ink nearest the heads in a column (-1 none).
  auto arcRow = [&](int x) {
    if (below) {
      for (int y = row + (sp + 1) / 3; y <= row + 2 * sp; ++y)
        if (!OnStaffLine(s, y) && p.At(x, y)) return y;
    } else {
      for (int y = row - (sp + 1) / 3; y >= row - 2 * sp; --y)
        if (!OnStaffLine(s, y) && p.At(x, y)) return y;
    }
    return -1;
  };
  for (int x = x0 + 1; x < x1; ++x)
    if (arcRow(x) < 0) return false;
  const int ends = below ? std::min(arcRow(x0 + 1), arcRow(x1 - 1)) : std::max(arcRow(x0 + 1), arcRow(x1 - 1));
  const int middle = arcRow((x0 + x1) / 2);
  const int bow = below ? middle - ends : ends - middle;
  return sp >= 5 ? bow > 0 : bow >= 0;
}

}  // namespace orvandel::testing
