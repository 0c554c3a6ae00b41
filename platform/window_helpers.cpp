#include "platform/window_helpers.h"

#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi/clip.h"
#include "host/gdi/objects.h"
#include "platform/alerts.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/mouse_tracking.h"
#include "platform/window_manager.h"
#include "song/edit_lock.h"

namespace orvandel {
namespace {
host::HRGN updateRegion = 0;
}  // namespace

bool TextEditOpen() { return false; }
WindowRecord* TextEditWindow() { return nullptr; }
void EndTextEdit() {}
void TrackClickInForm() {
  // The form's click works inside the port: the walks of the tracking
  // loop hit-test and draw within the whole client.
  ClipToPort();
  TrackFormClick();
}

void CommitTextEdit() {
  if (!TextEditOpen()) return;
  WalkContext saved;
  SaveWalkContext(&saved);
  WindowRecord* window = TextEditWindow();
  if (IsLiveWindowRecord(window)) {
    CallWindowHandler(window, EndTextEdit);
  } else {
    EndTextEdit();
  }
  RestoreWalkContext(saved);
}

void RunFormClick() {
  WindowRecord* current = CurrentWindowRecord();
  if (!IsLiveWindowRecord(current)) return;
  Walk().formRoot = current->form;
  if (TextEditOpen()) {
    EndTextEdit();
    if (current != FrontWindow()) return;
  }
  TrackClickInForm();
  if (EditLockDepth() > 0) Alert(1, kJobConflictAlert);
  SetDocChanged();
}

void SetUpdateRegion(host::HRGN region) {
  updateRegion = region;
  if (region && Port().dc) host::SelectClipRgn(Port().dc, region);
}

void ClearUpdateRegion() { updateRegion = 0; }
host::HRGN PendingUpdateRegion() { return updateRegion; }

}  // namespace orvandel
