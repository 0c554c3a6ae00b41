/*
 * Sorts the song's styles by name through links kept in the style records. SortStyles inserts one
 * style after another and keeps the resulting ends and count for LastStyleOrder. NextStyleInOrder
 * sorts again when given a negative number and otherwise just follows the stored link, so a walk
 * should begin with -1.
 */
#include "score/model/style_order.h"

#include <cctype>
#include <string>

#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "score/model/score_styles.h"
#include "song/list_items.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

StyleOrder& StyleOrderState() {
  static StyleOrder order;
  return order;
}

bool StyleNameBefore(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  // When one name begins the other, the shorter comes first; names equal but for case are not
  // before each other.
  return a.size() < b.size();
}

}  // namespace

StyleOrder SortStyles(bool firstOnTop) {
  StyleOrder order;
  if (!IsSong(CurrentSong())) return StyleOrderState() = order;
  uint32_t size = ListSize(kScoreStyleList);
  int32_t steps = 0;
  for (uint32_t off = 0; off < size; off += 4) {
    auto number = static_cast<int32_t>(off);
    if (!IsValidStyle(number)) continue;
    ScoreStyleRef style = GetScoreStyle(number);
    // A record is reached only after this sort has linked it, so links left from earlier are never
    // followed.
    style.SetNextInOrder(-1);
    ++order.count;
    if (order.first < 0) {
      order.first = order.last = number;
      continue;
    }
    std::string name = style.Name();
    // Find the style to insert after (-1: in front of the first).
    int32_t previous = -1, at = order.first;
    // With styles 0 "Piano", 4 "bass" and 8 "Alto", style 4 goes behind 0, then 8 starts its
    // search at 4 and lands between them: 0, 8, 4.
    if (firstOnTop && order.first == 0) {
      previous = 0;
      at = GetScoreStyle(0).NextInOrder();
    }
    // Equal names are passed over, so they keep their list order. The step count runs on over the
    // whole sort.
    while (at >= 0 && !StyleNameBefore(name, GetScoreStyle(at).Name())) {
      if (++steps > kSortStepLimit) {
        Alert(1, "[1][SortGruppe:|Too many entries][OK]");
        return StyleOrderState() = order;
      }
      previous = at;
      at = GetScoreStyle(at).NextInOrder();
    }
    style.SetNextInOrder(static_cast<int16_t>(at));
    if (previous < 0) order.first = number;
    else GetScoreStyle(previous).SetNextInOrder(static_cast<int16_t>(number));
    if (at < 0) order.last = number;
  }
  return StyleOrderState() = order;
}

const StyleOrder& LastStyleOrder() { return StyleOrderState(); }

int32_t NextStyleInOrder(int32_t number) {
  if (number < 0) return SortStyles(true).first;
  if (!IsValidStyle(number)) return -1;
  int32_t next = GetScoreStyle(number).NextInOrder();
  // The last style's link of -1 is no valid style either, so the end and a bad link give the same
  // answer.
  return IsValidStyle(next) ? next : -1;
}

}  // namespace orvandel
