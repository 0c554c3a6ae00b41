#include "editors/common/editor_requests.h"

namespace orvandel {
namespace {

TrackSelectRequest trackSelects;

}  // namespace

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
