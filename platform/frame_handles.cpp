/*
 * Keeps the frame window, its MDI client and the background flag in one function-local static,
 * shared by the getters and setters and overwritten with defaults by the test reset.
 */
#include "platform/frame_handles.h"

namespace orvandel {
namespace {

struct FrameHandles {
  host::HWND frame = 0;
  host::HWND client = 0;
  bool background = false;
};

FrameHandles& Handles() {
  // Made at the first call, so no caller can reach it before it is initialised.
  static FrameHandles handles;
  return handles;
}

}  // namespace

host::HWND FrameWindow() { return Handles().frame; }
host::HWND MdiClientWindow() { return Handles().client; }
void SetFrameWindow(host::HWND frame) { Handles().frame = frame; }
void SetMdiClientWindow(host::HWND client) { Handles().client = client; }
bool FrameInBackground() { return Handles().background; }
void SetFrameInBackground(bool background) { Handles().background = background; }
void ResetFrameHandlesForTesting() { Handles() = FrameHandles{}; }

}  // namespace orvandel
