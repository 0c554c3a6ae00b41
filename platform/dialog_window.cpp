/*
 * Keeps at most one dialog window on record and shows a form in it, with one static state shared
 * by all the functions. OpenDialog settles flags and position, wraps the form in placement items
 * owned by that state, and creates the window. DialogWindowDisposed undoes this when the window
 * goes: it stores the window's place, runs the close callback and frees the wrappers. A request
 * made from within the dialog itself waits for a deferred call.
 */
#include "platform/dialog_window.h"

#include <map>
#include <memory>
#include <string>

#include "forms/value_entry.h"
#include "forms/walk_context.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/deferred_calls.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_placement.h"

namespace orvandel {
namespace {

struct PendingOpen {
  // An owned copy, because the request is run after the caller has returned.
  std::string title;
  SpecItem* form = nullptr;
  void* data = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  uint32_t flags = 0;
};

struct DialogState {
  WindowRecord* window = nullptr;
  SpecItem* form = nullptr;
  // The window's form tree points into these two items, so they must live as long as the window
  // does.
  std::unique_ptr<PlacementItem> wrapper;
  std::unique_ptr<PlacementItem> innerWrapper;  // the one-item wrapper of flag 0x01
  DialogCloseCallback closeCallback = nullptr;
  void* closeData = nullptr;
  DialogCloseCallback pendingCallback = nullptr;
  void* pendingData = nullptr;
  SpecItem* lastForm = nullptr;
  // Keyed by form address and kept after closing, so each form reopens where it was last left.
  std::map<const SpecItem*, host::POINT> places;
  PendingOpen pending;
  bool openPending = false;
  // RememberDialogReturn.
  WindowRecord* returnDialog = nullptr;
  uint32_t returnEditor = 0;
  void* returnData = nullptr;
  SpecItem* returnField = nullptr;
};

DialogState& D() {
  static DialogState state;
  return state;
}

// The deferred reopen: the dialog window closes, then the stored request runs.
void ReopenAfterClose(uintptr_t) {
  DialogState& d = D();
  if (IsLiveWindowRecord(d.window)) CloseWindow(d.window);
  if (!d.openPending || IsLiveWindowRecord(d.window)) return;
  // Copied out and the flag cleared first, since OpenDialog may store a new pending request while
  // this one is running.
  PendingOpen p = d.pending;
  d.openPending = false;
  OpenDialog(p.title.c_str(), p.form, p.data, p.x, p.y, p.width, p.height, p.flags);
}

}  // namespace

// Null does not always mean failure: it is also the answer when a toggle closed the dialog or the
// opening was deferred.
WindowRecord* OpenDialog(const char* title, SpecItem* form, void* data, int x, int y, int width, int height,
                         uint32_t flags) {
  DialogState& d = D();
  if (IsLiveWindowRecord(d.window)) {
    if ((flags & kDialogToggle) && d.form == form) {
      CloseWindow(d.window);
      return nullptr;
    }
    // The dialog's own window is current here, so closing it is left to the posted call. A second
    // request before that call replaces the first.
    if (d.window == CurrentWindowRecord()) {
      d.pending = PendingOpen{title ? title : "", form, data, x, y, width, height, flags};
      d.openPending = true;
      PostCall(ReopenAfterClose, 0);
      return nullptr;
    }
    CloseWindow(d.window);
    // The close may not have taken effect; a second dialog is never opened over a live one.
    if (IsLiveWindowRecord(d.window)) return nullptr;
  }
  uint32_t windowFlags = (flags & kDialogKeepsDocument) ? 0x2670000u : 0x2470000u;
  if (flags & kDialogFloating) windowFlags = 0x5F0800u;
  if (flags & kDialogWithDocument) windowFlags &= ~kWindowNoDocument;
  windowFlags = (windowFlags & ~kWindowFrameKindMask) | ((flags & kDialogThinBorder) ? 3u : 4u);
  // With a client origin of (200, 150), a request for (10, 20) becomes (210, 170). Without a live
  // current window the origin stays (0, 0).
  if (flags & kDialogRelative) {
    host::POINT origin{0, 0};
    if (WindowRecord* current = CurrentWindowRecord(); IsLiveWindowRecord(current) && current->window) {
      host::ClientToScreen(current->window, &origin);
    }
    x += origin.x;
    y += origin.y;
  }
  // Here x and y only choose the monitor. A work area from 0 to 1920 and a width of 400 give x =
  // 760.
  if (flags & kDialogCentre) {
    host::HMONITOR monitor = host::MonitorFromPoint(host::POINT{x, y}, 2);
    host::MONITORINFO info{};
    if (monitor && host::GetMonitorInfoA(monitor, &info)) {
      x = (info.rcWork.left + info.rcWork.right - width) / 2;
      y = (info.rcWork.top + info.rcWork.bottom - height) / 2;
    }
  }
  // Runs last, so a remembered place overrides both the relative and the centred position.
  if (!(flags & kDialogOwnPlace)) {
    auto place = d.places.find(form);
    if (place != d.places.end()) {
      x = place->second.x;
      y = place->second.y;
    }
  }
  SpecItem* shown = form;
  std::unique_ptr<PlacementItem> inner;
  if (flags & kDialogWrap) {
    inner = std::make_unique<PlacementItem>();
    inner->head.item.flags = kKindPlacement;
    inner->child = form;
    shown = inner->spec();
  }
  auto wrapper = std::make_unique<PlacementItem>();
  wrapper->head.item.flags = kDialogWrapperFlags;
  wrapper->head.absoluteData = data;
  wrapper->head.w = static_cast<int16_t>(width);
  wrapper->head.h = static_cast<int16_t>(height);
  wrapper->child = shown;
  SetWindowPositionMode(-1);
  WindowRecord* record =
      CreateEditorWindow(0, title, 0, x, y, windowFlags, -1, wrapper->spec(), width, height);
  // Restored before the null check, so a failed creation does not leave the mode changed.
  SetWindowPositionMode(0);
  if (!record) return nullptr;
  d.window = record;
  d.form = form;
  d.lastForm = form;
  d.wrapper = std::move(wrapper);
  d.innerWrapper = std::move(inner);
  // The callback moves to this window only once it exists; after a failed creation it stays
  // pending for the next opening.
  d.closeCallback = d.pendingCallback;
  d.closeData = d.pendingData;
  d.pendingCallback = nullptr;
  d.pendingData = nullptr;
  return record;
}

// With a dialog open this replaces its callback; otherwise the callback waits for the next dialog
// that opens.
void SetDialogCloseCallback(DialogCloseCallback callback, void* data) {
  DialogState& d = D();
  if (IsLiveWindowRecord(d.window)) {
    d.closeCallback = callback;
    d.closeData = data;
  } else {
    d.pendingCallback = callback;
    d.pendingData = data;
  }
}

WindowRecord* DialogWindow() { return IsLiveWindowRecord(D().window) ? D().window : nullptr; }
SpecItem* DialogForm() { return DialogWindow() ? D().form : nullptr; }
PlacementItem* DialogWrapper() { return DialogWindow() ? D().wrapper.get() : nullptr; }

bool IsDialogPort() {
  WindowRecord* current = CurrentWindowRecord();
  // Being in the dialog window is not enough: the current walk must also have started at that
  // window's form.
  return current && current == DialogWindow() && Walk().formRoot == current->form;
}

void PostCloseIfDialog() {
  WindowRecord* current = CurrentWindowRecord();
  if (current && current == DialogWindow()) PostCloseOfWindow(current);
}

void DialogWindowDisposed(WindowRecord* record) {
  DialogState& d = D();
  if (record != d.window) return;
  if (record->window) {
    // The client origin: the place a reopened form's client rectangle gets.
    host::POINT origin{0, 0};
    host::ClientToScreen(record->window, &origin);
    d.places[d.form] = origin;
  }
  DialogCloseCallback callback = d.closeCallback;
  void* data = d.closeData;
  // Cleared before the call, so the callback cannot run twice for one window.
  d.closeCallback = nullptr;
  d.closeData = nullptr;
  if (callback) callback(data);
  record->form = nullptr;
  d.window = nullptr;
  d.form = nullptr;
  // Must precede the resets, or the walk could keep pointers into freed items.
  if (d.wrapper) ForgetWalkInto(d.wrapper.get(), sizeof(PlacementItem));
  if (d.innerWrapper) ForgetWalkInto(d.innerWrapper.get(), sizeof(PlacementItem));
  d.wrapper.reset();
  d.innerWrapper.reset();
}

void RememberDialogReturn(uint32_t editorWindow, void* data, SpecItem* field) {
  DialogState& d = D();
  d.returnDialog = DialogWindow();
  d.returnEditor = editorWindow;
  d.returnData = data;
  d.returnField = field;
}

void ReturnToOwnerWindow() {
  DialogState& d = D();
  WindowRecord* owner = RecordOfEditorWindow(d.returnEditor);
  if (owner && owner->window) host::InvalidateRect(owner->window, nullptr, host::FALSE);
  // Back in the dialog that was open then: its remembered field is edited
  // again.
  if (d.returnField && d.returnDialog && CurrentWindowRecord() == d.returnDialog &&
      IsLiveWindowRecord(d.returnDialog)) {
    EditFieldValue(d.returnField, static_cast<DataPtr>(d.returnData));
  }
  // Dropped even when the field was not edited, so a later call only repaints the editor window.
  d.returnDialog = nullptr;
  d.returnField = nullptr;
}

// Closes no window and runs no close callback; remembered places are lost too.
void ResetDialogWindowForTesting() { D() = DialogState{}; }

}  // namespace orvandel
