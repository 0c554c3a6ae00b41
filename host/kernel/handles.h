// CloseHandle, the one entry point that closes every kernel object handle:
// files, events, mutexes and threads.
#pragma once

#include "host/types.h"

namespace host {

// Answers FALSE with ERROR_INVALID_HANDLE for a value that names no open
// kernel object.  Closing a thread handle does not end the thread; closing
// the last handle of a file closes the file once no call is still using it.
BOOL CloseHandle(HANDLE handle);

}  // namespace host
