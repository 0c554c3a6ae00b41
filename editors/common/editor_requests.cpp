#include "editors/common/editor_requests.h"

namespace orvandel {
namespace {

int openEventFloatRequests = 0;
TrackSelectRequest trackSelects;

}  // namespace

void OpenEventFloatCmd(int) { ++openEventFloatRequests; }
int OpenEventFloatRequests() { return openEventFloatRequests; }
void SelectTrack(int32_t folder, int32_t track) {
  ++trackSelects.count;
  trackSelects.folder = folder;
  trackSelects.track = track;
}
const TrackSelectRequest& TrackSelectRequests() { return trackSelects; }
void ResetEditorRequests() {
  openEventFloatRequests = 0;
  trackSelects = {};
}

}  // namespace orvandel
