// The whole drawing-port state saved and restored, and the switching of the
// port to another program window while the mouse drags across windows.
//
// Port switches take temporary device contexts (of the port's window, or a
// display context when there is none); `ReleaseTemporaryDCs` gives them
// back, and a window that goes away takes its own with it.  User-interface
// thread only.
#pragma once

#include <cstdint>

#include "forms/screen_port.h"
#include "forms/walk_context.h"
#include "host/types.h"

namespace orvandel {

struct WindowRecord;

struct PortState {
  WindowRecord* currentWindow = nullptr;
  host::HDC dc = 0;
  host::HWND portWindow = 0;
  bool temporaryDC = false;
  host::HWND capture = 0;
  PortRectangle rect;  // the four clip and origin words
  WalkContext walk;
  int16_t fontIndex = -1;
  host::COLORREF textColor = 0, backColor = 0;  // the 8 bytes of current colours
  bool valid = false;
};

void SavePortState(PortState* buffer);
void RestorePortState(const PortState& buffer);

// Resets the pen and takes a device context of the port's window (a display
// context without a window) into the port.
host::HDC TakePortDC();
void ReleaseTemporaryDCs();
// The port's window goes away (its temporary device context with it).
void ForgetPortWindow(WindowRecord* record);

// The record's window becomes the port window with a temporary device
// context, its client rectangle the clip and port rectangle (a fixed
// rectangle for null), its form the current form.
void MakeWindowPort(WindowRecord* record);

// ---- switching ------------------------------------------------------------------
void ResetPortSwitch();
// Saves the home state once; 1 when the program window under the mouse is
// another window (it becomes the chosen window).
int SwitchToWindowPort();
// Makes the chosen window the port (the home state when it is the home window).
void SetChosenPort();
// Back to the home state (the switch forgotten).
void RestoreSavedPort();
// Keeps the chosen window as the port; the saved state is forgotten.
void KeepCurrentPort();
// Restores the home state when a switch happened.
void RestorePortIfSwitched();
// Queues bringing the chosen window to the front when it is not the home window.
void BringSavedWindowToTop();
WindowRecord* ChosenPortWindow();
WindowRecord* HomePortWindow();

// Tests.
void ResetPortSwitchingForTesting();

}  // namespace orvandel
