#include "editors/common/editor_requests.h"

#include "editors/arrange/track_list_clicks.h"

namespace orvandel {
namespace {

TrackSelectRequest trackSelects;

}  // namespace

void SelectTrack(int32_t folder, int32_t track) {
  ++trackSelects.count;
  trackSelects.folder = folder;
  trackSelects.track = track;
  // The track list's selection: the record track with its Launches.
  SelectTrack(track, folder, 0);
}
const TrackSelectRequest& TrackSelectRequests() { return trackSelects; }
void ResetEditorRequests() {
  ResetOpenEventFloatRequests();
  trackSelects = {};
}

}  // namespace orvandel
