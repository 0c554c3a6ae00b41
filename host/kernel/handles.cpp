/*
 * Closes a kernel handle by finding its kind and passing it to the close function for that kind.
 */
#include "host/kernel/handles.h"

#include "host/handle_table.h"
#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/kernel/sync.h"
#include "host/kernel/threads.h"

namespace host {

BOOL CloseHandle(HANDLE handle) {
  // Stays false for a value of no known kind, so that case and a failed close end in the same
  // error.
  bool closed = false;
  if (IsHandleOfKind(handle, HandleKind::File)) {
    closed = CloseFileHandle(handle);
  } else if (IsHandleOfKind(handle, HandleKind::Event) || IsHandleOfKind(handle, HandleKind::Mutex)) {
    closed = CloseSyncHandle(handle);
  } else if (IsHandleOfKind(handle, HandleKind::Thread) || handle == kCurrentThreadPseudoHandle) {
    closed = CloseThreadHandle(handle);
  }
  if (!closed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // namespace host
