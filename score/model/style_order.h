// The name order of a song's score styles: a linked order kept in the
// style records (each record's link names the next style, -1 the last),
// built by inserting each style in turn with a case-insensitive comparison
// of the names.  The first style may stay on top (score and style windows).
// Links come from song files: the walk follows only links to valid styles
// and never more steps than the list has styles.  User-interface thread
// only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr int32_t kSortStepLimit = 200000;

struct StyleOrder {
  int32_t first = -1;
  int32_t last = -1;
  int32_t count = 0;
};

// Sorts the current song's styles by name; with `firstOnTop` style 0 stays
// first.  An insertion walking more than kSortStepLimit steps shows
// "[1][SortGruppe:|Too many entries][OK]" and stops the sort.
StyleOrder SortStyles(bool firstOnTop);
// The order of the last sort.
const StyleOrder& LastStyleOrder();
// The style after `number` in name order (-1 gives the first, after sorting
// the list; -1 after the last or for a link that names no style).
int32_t NextStyleInOrder(int32_t number);

}  // namespace orvandel
