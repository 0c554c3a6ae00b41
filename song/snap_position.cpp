/*
 * Rounds a position to a grid that starts at the time signature in force rather than at the song's
 * start. The mode, which modifier keys may replace, gives the step; the flags choose up, down or
 * nearest, and one common division does the rounding. Frames go another way: the position is
 * converted to real time and back, and a step of 1 then leaves it where it is.
 */
#include "song/snap_position.h"

#include <algorithm>
#include <cstdint>

#include "platform/current_editor_window.h"
#include "platform/input_state.h"
#include "song/signature_state.h"
#include "song/song_header.h"
#include "song/tempo_map.h"

namespace orvandel {

int32_t SnapPosition(int32_t position, int32_t sequence, int flags) {
  int64_t p = position < kMinSnapPosition ? kMinSnapPosition : position;
  p &= ~int64_t{0xFF};
  int mode = flags & kSnapModeMask;
  if (mode == 0) return static_cast<int32_t>(p);
  if (flags & kSnapModifiers) {
    uint8_t modifiers = Input().modifiers;
    // Shift with Alt (with or without the right button) leaves it free.
    if ((modifiers & ~0x20) == 0x14) return static_cast<int32_t>(p);
    if (modifiers & 0x10) mode = (flags & kSnapAltFrames) ? 20 : (mode == 3 ? 4 : 3);
  }
  SongPtr song = CurrentSong();
  int64_t launchShift = 0;
  if ((flags & kSnapLaunch) && IsSong(song)) {
    // Launch positions are shifted to song positions for the signature lookup and shifted back
    // after rounding.
    launchShift = int64_t{kPositionBar1} - SongHeaderRef(song).StartOffset();
    p += launchShift;
  }
  int32_t asked = static_cast<int32_t>(std::clamp<int64_t>(p, 0, INT32_MAX));
  SignatureState state;
  GetSignatureState(asked, sequence, state);
  int64_t origin = state.start;
  int64_t step = 1;
  switch (mode) {
    case 1: step = state.barLength; break;
    case 2: step = state.beatLength; break;
    case 3: step = int64_t{DivisionTicksOfIndex(SongDivisionIndex(song))} << 8; break;
    case 4: step = 10240; break;
    case 5: step = 0x3C000; break;
    case 20: {
      // The start of the frame that holds the position, one time unit in.
      uint32_t time = PositionToTime(asked);
      p = RealTimeToPos(static_cast<int32_t>(time / 80 * 80 + 1));
      break;
    }
    default: break;
  }
  if (step <= 0) step = 1;
  // Adding step - 256 keeps a position on the grid in place but takes one 256 past a line to the
  // next. With a step of 1024, 256 becomes 1024, while 0 becomes 768 and rounds back to 0.
  if (flags & kSnapUp) {
    if (step > 256) p += step - 256;
  } else if (!(flags & kSnapDown)) {
    p += step / 2;
  }
  int64_t r = p - (p - origin) % step;
  // Before the origin, % gives a negative remainder, which rounds up: at -256 with a step of 1024
  // the line above gives 0, and this one makes it -1024.
  if ((p - origin) % step < 0) r -= step;
  if (r > kMaxSnapPosition) r = kMaxSnapPosition;
  r -= launchShift;
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

int32_t SnapPosition(int32_t position, int flags) {
  EditorWindowPtr window = CurrentEditorWindow();
  int32_t sequence = window ? EditorWindowSeq(window) : -1;
  return SnapPosition(position, sequence >= 0 ? sequence : kSignatureOfRoot, flags);
}

}  // namespace orvandel
