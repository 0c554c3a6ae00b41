// DDE in the shape of the DDEML calls, between processes of the program on
// one machine.
//
// A server that registers its service name (DdeNameService) listens on a
// local socket <home>/dde/<service>.sock, <home> being the program's home
// folder (host/kernel/folders.h).  The folder must belong to this user and
// be closed to everybody else; both ends of every connection check that the
// other side runs as this user (the socket's peer credentials).
//
// A service name is taken atomically: the socket is bound without removing
// anything first, and a socket file that exists already is removed only when
// nobody listens on it any more (a connect is refused).  Whether the holder
// is alive is decided by connecting, never by how fast it answers.
//
// Requests from another process (connect, execute, and the window calls a
// second instance makes: finding a top-level window by title, asking whether
// it is minimised, restoring it, bringing it to the front) are read by a
// thread of their own, each within a total deadline, and handed to the
// user-interface thread as a thread message.  They are served there when the
// program's loop dispatches them, so the DDE callback runs on that thread as
// on the platform.  A request not served within the server's wait is
// answered "busy"; the request itself is shared by both threads, so an
// answer that comes later lands in it harmlessly.
//
// FindWindow in a process that has no such window asks the servers of the
// folder; a window found there is answered as a stand-in handle on which
// IsWindow, IsIconic, ShowWindow and SetForegroundWindow act on the other
// process's window.
#pragma once

#include <string>

#include "host/types.h"
#include "host/user/clipboard.h"

namespace host {

using HCONV = uint32_t;
using HSZ = uint32_t;
using HDDEDATA = uint32_t;
using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                 DWORD data1, DWORD data2);

inline constexpr DWORD APPCLASS_STANDARD = 0x00000000;
inline constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;
inline constexpr DWORD APPCMD_FILTERINITS = 0x00000020;
inline constexpr UINT DNS_REGISTER = 0x0001;
inline constexpr UINT DNS_UNREGISTER = 0x0002;
inline constexpr int CP_WINANSI = 1004;

inline constexpr UINT XTYP_CONNECT = 0x1062;
inline constexpr UINT XTYP_EXECUTE = 0x4050;
inline constexpr UINT XTYP_DISCONNECT = 0x80C2;

inline constexpr HDDEDATA DDE_FACK = 0x8000;
inline constexpr HDDEDATA DDE_FBUSY = 0x4000;
inline constexpr HDDEDATA DDE_FNOTPROCESSED = 0x0000;

inline constexpr UINT DMLERR_NO_ERROR = 0;
inline constexpr UINT DMLERR_DLL_NOT_INITIALIZED = 0x4003;
inline constexpr UINT DMLERR_BUSY = 0x4001;
inline constexpr UINT DMLERR_EXECACKTIMEOUT = 0x4005;
inline constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
inline constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400A;
inline constexpr UINT DMLERR_SYS_ERROR = 0x400F;

UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD reserved);
BOOL DdeUninitialize(DWORD instance);
HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ hsz);
DWORD DdeQueryStringA(DWORD instance, HSZ hsz, char* buffer, DWORD size, int codePage);
// 0 when equal without regard to case, -1 or 1 otherwise.
int DdeCmpStringHandles(HSZ a, HSZ b);
HDDEDATA DdeNameService(DWORD instance, HSZ service, HSZ reserved, UINT command);
// Copies up to `max` bytes from `offset`; with a null buffer answers the size.
DWORD DdeGetData(HDDEDATA data, BYTE* buffer, DWORD max, DWORD offset);
BOOL DdeFreeDataHandle(HDDEDATA data);
UINT DdeGetLastError(DWORD instance);

HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, void* context);
BOOL DdeDisconnect(HCONV conv);
// XTYP_EXECUTE only: answers TRUE when the server acknowledged (DDE_FACK);
// `result` receives the server's flags: DDE_FBUSY when the server's
// user-interface thread did not take the request within its wait (last
// error DMLERR_BUSY); 0 with DMLERR_EXECACKTIMEOUT when no answer came
// within `timeoutMs` (10 s for 0, at most 60 s).
HDDEDATA DdeClientTransaction(const BYTE* data, DWORD length, HCONV conv, HSZ item, UINT format, UINT type,
                              DWORD timeoutMs, DWORD* result);

// The folder of the DDE sockets: "dde" in the home folder, made (mode 0700)
// when missing.  Empty when it is not a folder of this user closed to the
// group and others (a symbolic link is not accepted either) or cannot be
// made; `problem` then receives a sentence that says why.
std::string DdeSocketFolder(std::string* problem = nullptr);

// Takes a service name for this process before DdeNameService registers it,
// so that two starts at the same moment cannot both become the first: the
// one that binds the socket serves the name from now on.  Until
// DdeNameService gives the name a callback, window look-ups are served and
// connects and executes are refused.
enum class DdeClaim {
  kClaimed,    // this process holds the name now (or held it already)
  kHeld,       // a live process of this user holds it
  kUnavailable,  // no private DDE folder, or the socket cannot be made
};
DdeClaim DdeClaimService(const char* service, std::string* problem = nullptr);

// Tests: how long a request waits for the user-interface thread (10 s by
// default) and how long a client may take to send its whole request (2 s).
// 0 keeps a value.
void SetDdeServerLimitsForTesting(int serveWaitMs, int requestReadMs);

// Between the window calls and DDE (not for the program).
namespace wm {
HWND FindRemoteWindow(const char* className, const char* title);
bool IsRemoteWindow(HWND hwnd);
// Answers -1 when the call could not reach the other process.
LONG RemoteWindowCall(HWND hwnd, const char* op, LONG arg);
}  // namespace wm

}  // namespace host
