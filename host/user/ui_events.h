// Events of the window layer for listeners that watch what the program
// shows without being called by it by name: the automation log subscribes
// here (host/automation/ui_log.h), and so may a test or a presenter.
//
// Events:
//   kWindowCreated      a window was made (after its WM_CREATE); hwnd
//   kWindowDestroyed    a window is going (after its WM_NCDESTROY, while its
//                       handle still answers); hwnd
//   kDialogShown        a top-level dialog was shown (it may be reported
//                       again when shown again); hwnd; its control list is
//                       read from the dialog while the listener runs
//   kCommonDialogOpened a common dialog is about to open; commonDialog
//   kAlertShown         the program shows an alert; text: its icon and
//                       title, lines and buttons as "[I|T][L|L][B|B]"
//   kFileOpened         the program opens a file by name; text: the path
//
// User-interface thread only: engine threads never call these.
#pragma once

#include <functional>
#include <string_view>

#include "host/types.h"
#include "host/user/common_dialogs.h"

namespace host {

enum class UiEventKind {
  kWindowCreated,
  kWindowDestroyed,
  kDialogShown,
  kCommonDialogOpened,
  kAlertShown,
  kFileOpened,
};

struct UiEvent {
  UiEventKind kind = UiEventKind::kWindowCreated;
  HWND hwnd = 0;
  const CommonDialogInfo* commonDialog = nullptr;  // kCommonDialogOpened
  std::string_view text;                           // kAlertShown, kFileOpened
};

using UiListener = std::function<void(const UiEvent&)>;

// Adds a listener and answers its id (never 0).  Listeners hear events in
// the order they were added.
int AddUiListener(UiListener listener);
void RemoveUiListener(int id);
// Tells every listener (those added or removed while it runs take effect
// from the next event).
void NotifyUi(const UiEvent& event);

}  // namespace host
