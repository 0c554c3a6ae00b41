#include "editors/common/editor_requests.h"

#include <algorithm>

#include "editors/arrange/track_list_clicks.h"
#include "engine/play_nodes.h"
#include "forms/tick_clock.h"
#include "host/kernel/clock.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int64_t kPlaybackStartWaitTicks = 100;
int openEventFloatRequests = 0;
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

void OpenEventFloatCmd(int) { ++openEventFloatRequests; }
int OpenEventFloatRequests() { return openEventFloatRequests; }
void SelectTrack(int32_t folder, int32_t track) {
  ++trackSelects.count;
  trackSelects.folder = folder;
  trackSelects.track = track;
  // The track list's selection: the record track with its Launches.
  SelectTrack(track, folder, 0);
}
const TrackSelectRequest& TrackSelectRequests() { return trackSelects; }
void ResetEditorRequests() {
  openEventFloatRequests = 0;
  trackSelects = {};
}

}  // namespace orvandel
