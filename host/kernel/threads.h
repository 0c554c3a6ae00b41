// Threads of the kernel: creation, ids, priorities and exit codes.  A thread
// handle becomes signalled when its thread ends (host/kernel/sync.h waits).
#pragma once

#include <memory>

#include "host/types.h"

namespace host {

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The pseudo handle of the calling thread (closing it does nothing).
inline constexpr HANDLE kCurrentThreadPseudoHandle = 0xFFFFFFFEu;

// Starts `start(parameter)` on a new thread and answers its handle (0 on
// failure); the thread's id goes to `threadId` when given.  The stack size
// is the host's default.  With CREATE_SUSPENDED the thread waits for
// ResumeThread.
HANDLE CreateThread(void* securityAttributes, DWORD stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD creationFlags, DWORD* threadId);
// Answers the previous suspend count, or 0xFFFFFFFF for a bad handle.
DWORD ResumeThread(HANDLE thread);

// A number for the calling thread, unique in the process and never 0; every
// thread has one, including threads the host did not start.
DWORD GetCurrentThreadId();
HANDLE GetCurrentThread();

// STILL_ACTIVE while the thread runs, then the start routine's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// The priority is recorded and answered; host threads keep the system's
// scheduling.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

// --- For the kernel's own objects (sync.cpp, handles.cpp) ---
class Waitable;
std::shared_ptr<Waitable> FindThreadWaitable(HANDLE handle);
bool CloseThreadHandle(HANDLE handle);

}  // namespace host
