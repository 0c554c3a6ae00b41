#include "editors/common/editor_requests.h"

#include <algorithm>

#include "engine/play_nodes.h"
#include "forms/tick_clock.h"
#include "host/kernel/clock.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int64_t kPlaybackStartWaitTicks = 100;
TrackSelectRequest trackSelects;

}  // namespace

bool WaitForPlaybackStart() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return false;
  SongHeaderRef(song).SetPlaying(1);
  int64_t deadline = host::ClockMicros() + kPlaybackStartWaitTicks * kMsPerUiTick * 1000;
  auto running = [] { return ClockRunning(); };
  for (;;) {
    if (running()) return true;
    int64_t now = host::ClockMicros();
    if (now >= deadline) return false;
    if (host::WaitUntilClock(std::min(now + 1000, deadline), running)) return true;
  }
}

void SelectTrack(int32_t folder, int32_t track) {
  ++trackSelects.count;
  trackSelects.folder = folder;
  trackSelects.track = track;
}
const TrackSelectRequest& TrackSelectRequests() { return trackSelects; }
void ResetEditorRequests() {
  ResetOpenEventFloatRequests();
  trackSelects = {};
}

}  // namespace orvandel
