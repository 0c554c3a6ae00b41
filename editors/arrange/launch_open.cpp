#include "editors/arrange/launch_open.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "editors/common/time_axis.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_pointers.h"

namespace orvandel {

namespace {

constexpr char kNoAliases[] = "[1][This version doesn't support Aliases!][Cancel]";

Ptr32 HeaderOf(int32_t sequence) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || sequence < 0) return 0;
  Ptr32 header = GetSeqPtr(sequence);
  return header && header != NullObjectOf(song) ? header : 0;
}

}  // namespace

int32_t CheckNotAlias(Ptr32 event) {
  LaunchRef launch = LaunchRef::IfLaunch(event);
  if (!launch) return kNoSequence;
  const int32_t sequence = launch.Sequence();
  if (HeaderOf(sequence) && GetAliasOriginal(sequence) != 0) {
    Alert(1, kNoAliases);
    return kNoSequence;
  }
  return sequence;
}

void AdjustScrollForSequence(EditorWindowPtr window, int32_t sequence, int32_t offset) {
  if (!window) return;
  EditorWindowRef w(window);
  if (w.Type() != WT_ARRANGE) return;
  Ptr32 shown = HeaderOf(WindowShownSequence(window));
  Ptr32 next = HeaderOf(sequence);
  if (!shown || !next) return;
  int64_t difference = int64_t{SequenceRef(next).AbsoluteStart()} - SequenceRef(shown).AbsoluteStart();
  if (difference > 0) difference -= 256;
  const int64_t ticksPerPixel = std::max<int32_t>(TicksPerPixel(w.ZoomH()), 1);
  const int64_t pixels = difference / 256 / ticksPerPixel;
  const int64_t scroll = int64_t{w.ScrollX()} + offset - pixels;
  w.SetScrollX(static_cast<int32_t>(std::clamp<int64_t>(scroll, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max())));
}

}  // namespace orvandel
