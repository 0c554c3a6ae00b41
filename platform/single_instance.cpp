#include "platform/single_instance.h"

#include "host/user/activation.h"
#include "host/user/clipboard.h"
#include "host/user/dde.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/app_startup.h"

namespace orvandel {
namespace {

constexpr char kDdeService[] = "Orvandel";
constexpr char kDdeTopic[] = "System";
constexpr host::DWORD kHandOverTimeoutMs = 5000;

void SendPath(const std::string& path) {
  host::DWORD instance = 0;
  if (host::DdeInitializeA(&instance, nullptr, host::APPCMD_CLIENTONLY, 0) != host::DMLERR_NO_ERROR) return;
  host::HSZ service = host::DdeCreateStringHandleA(instance, kDdeService, host::CP_WINANSI);
  host::HSZ topic = host::DdeCreateStringHandleA(instance, kDdeTopic, host::CP_WINANSI);
  if (host::HCONV conv = host::DdeConnect(instance, service, topic, nullptr)) {
    std::string command = OpenCommandFor(path);
    host::DWORD result = 0;
    host::DdeClientTransaction(reinterpret_cast<const host::BYTE*>(command.c_str()),
                               static_cast<host::DWORD>(command.size() + 1), conv, 0, host::CF_TEXT,
                               host::XTYP_EXECUTE, kHandOverTimeoutMs, &result);
    host::DdeDisconnect(conv);
  }
  host::DdeFreeStringHandle(instance, service);
  host::DdeFreeStringHandle(instance, topic);
  host::DdeUninitialize(instance);
}

}  // namespace

std::string OpenCommandFor(const std::string& path) { return "[OPEN(" + path + ")]"; }

bool HandOverToRunningInstance(const char* commandLine) {
  host::HWND frame = host::FindWindowA(nullptr, kProductTitle);
  if (!frame) return false;
  if (host::IsIconic(frame)) host::ShowWindow(frame, host::SW_RESTORE);
  host::SetForegroundWindow(frame);
  // The path as this start would keep it: without quotes, bounded.
  std::string path;
  for (const char* p = commandLine ? commandLine : ""; *p && path.size() + 1 < kCommandLineSize; ++p) {
    if (*p != '"') path += *p;
  }
  if (!path.empty()) SendPath(path);
  return true;
}

}  // namespace orvandel
