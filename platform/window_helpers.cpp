/*
 * Ends or drops the open text entry and runs clicks in the current window's form. Whether an entry
 * counts as open depends on its window still being live, so an entry can exist while
 * TextEditOpen() is false; the routines that end one therefore test OpenTextEntry() first.
 */
#include "platform/window_helpers.h"

#include "forms/mouse_tracking.h"
#include "forms/text_edit_box.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi/clip.h"
#include "host/gdi/objects.h"
#include "platform/alerts.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/text_edit_fields.h"
#include "platform/window_manager.h"
#include "song/edit_lock.h"

namespace orvandel {
WindowRecord* TextEditWindow() {
  WindowRecord* window = OpenTextEntry();
  return IsLiveWindowRecord(window) ? window : nullptr;
}
bool TextEditOpen() { return TextEditWindow() != nullptr; }
bool TextEditOpenInCurrentWindow() { return TextEditOpen() && TextEditWindow() == CurrentWindowRecord(); }

void EndTextEdit() {
  if (!OpenTextEntry()) return;
  if (TextEditOpen())
    CloseTextEditBox();
  else
    DropTextEditBox();
}

void DropTextEdit(WindowRecord* window) {
  if (window && OpenTextEntry() == window) DropTextEditBox();
}
void TrackClickInForm() {
  // The form's click works inside the port: the walks of the tracking
  // loop hit-test and draw within the whole client.
  ClipToPort();
  TrackFormClick();
}

void CommitTextEdit() {
  if (!OpenTextEntry()) return;
  WalkContext saved;
  SaveWalkContext(&saved);
  WindowRecord* window = TextEditWindow();
  if (IsLiveWindowRecord(window)) {
    // Ending the entry runs inside its own window's context, which need not be the current
    // window's; the walk context is put back afterwards.
    CallWindowHandler(window, EndTextEdit);
  } else {
    EndTextEdit();
  }
  RestoreWalkContext(saved);
}

void RunFormClick() {
  WindowRecord* current = CurrentWindowRecord();
  if (!IsLiveWindowRecord(current)) return;
  // Set before the text entry is ended and the click tracked, so both run with this form as the
  // walk's root.
  Walk().formRoot = current->form;
  if (TextEditOpen()) {
    EndTextEdit();
    if (current != FrontWindow()) return;
  }
  TrackClickInForm();
  if (EditLockDepth() > 0) Alert(1, kJobConflictAlert);
  SetDocChanged();
}

}  // namespace orvandel
