// Stepping the score's selection with the keys: to the next or previous
// event of a staff (on to the linked staff line of the next or previous
// part at a staff's end), and to the nearest event of the staff below or
// above.  User-interface thread only.
#pragma once

namespace orvandel {

inline constexpr int kSelectNextEvent = 0;
inline constexpr int kSelectPreviousEvent = 1;
inline constexpr int kSelectNextStaff = 2;
inline constexpr int kSelectPreviousStaff = 3;

// Selects (exclusively, sounding it as a click would) the event found in
// `direction` from the selection of the current score window's shown
// sequences; the window remembers its position and sequence.  Directions 0
// and 1 need a selected event; 2 and 3 start from the last staff without
// one.  Answers 1 when an event was selected, 0 otherwise.
int SelectNextObject(int direction);

}  // namespace orvandel
