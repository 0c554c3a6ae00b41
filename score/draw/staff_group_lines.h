// The bracket, brace and connecting bar line that join a stave to the
// staves above it in its score style, drawn at the stave that closes the
// group, and the distance between staves of one system.
//
// A stave entry's flag byte joins it to the entry above: 0x40 with a
// bracket, 0x20 with a brace, 0x08 with a bar line; brackets and braces
// also need the bit in the entry's group byte.  Each walk up the style's
// entries stays inside the style.  In page view, at the start of a page
// line, the page layout's staff records add the shapes that join staves of
// different sequences (their group and join flags), and the style's own
// shapes leave out what those joined.  Pass 2 only.  User-interface
// thread only.
#pragma once

namespace orvandel {

inline constexpr unsigned kJoinBracket = 0x40;
inline constexpr unsigned kJoinBrace = 0x20;
inline constexpr unsigned kJoinBar = 0x08;
inline constexpr unsigned kStaveStartsNew = 0x04;
inline constexpr unsigned kViewJoinedVoices = 0x400;

// Pixel distance from the current stave's top line to the top line of the
// stave n staves below (n > 0) or above (n < 0): the staff lines are walked
// from the current one to the one whose stave index is the current one's
// + n; 0 when the walk finds none.  In page view the staff records n
// records apart in the current page line (0 without a current record or
// beyond the line's records).
int StaveOffset(int n);

// The group lines closing at the current stave, at x; 1 when the stave's
// flags asked for any (and it is not the style's first), else 0.
int DrawStaffGroupLines(int x);

}  // namespace orvandel
