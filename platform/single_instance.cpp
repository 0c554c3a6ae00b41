/*
 * Lets a second start pass its file path to the instance already running and then end. Claiming
 * the DDE service decides which instance is first; a later one brings the running window forward,
 * wraps the path in an open command and sends it as a DDE execute transaction. The outcome becomes
 * an exit code, with a message on stderr when something went wrong.
 */
#include "platform/single_instance.h"

#include <cstdio>

#include "host/user/activation.h"
#include "host/user/clipboard.h"
#include "host/user/dde.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/program_identity.h"

namespace orvandel {
namespace {

constexpr char kDdeService[] = "Orvandel";
constexpr char kDdeTopic[] = "System";
constexpr host::DWORD kHandOverTimeoutMs = 5000;

enum class Sent { kOpened, kRefused, kBusy, kNoAnswer };

// The result stays kNoAnswer until a conversation opens, so a failed connect reports that too.
// Only a failed initialisation returns early, as it leaves nothing to release.
Sent SendPath(const std::string& path) {
  host::DWORD instance = 0;
  if (host::DdeInitializeA(&instance, nullptr, host::APPCMD_CLIENTONLY, 0) != host::DMLERR_NO_ERROR) {
    return Sent::kNoAnswer;
  }
  Sent sent = Sent::kNoAnswer;
  host::HSZ service = host::DdeCreateStringHandleA(instance, kDdeService, host::CP_WINANSI);
  host::HSZ topic = host::DdeCreateStringHandleA(instance, kDdeTopic, host::CP_WINANSI);
  if (host::HCONV conv = host::DdeConnect(instance, service, topic, nullptr)) {
    std::string command = OpenCommandFor(path);
    host::DWORD result = 0;
    // The byte count includes the terminating null: "[OPEN(a)]" has 9 characters and goes out as
    // 10 bytes.
    if (host::DdeClientTransaction(reinterpret_cast<const host::BYTE*>(command.c_str()),
                                   static_cast<host::DWORD>(command.size() + 1), conv, 0, host::CF_TEXT,
                                   host::XTYP_EXECUTE, kHandOverTimeoutMs, &result)) {
      sent = Sent::kOpened;
    } else if (result & host::DDE_FBUSY) {
      sent = Sent::kBusy;
    } else if (host::DdeGetLastError(instance) == host::DMLERR_EXECACKTIMEOUT) {
      sent = Sent::kNoAnswer;
    } else {
      sent = Sent::kRefused;
    }
    host::DdeDisconnect(conv);
  }
  host::DdeFreeStringHandle(instance, service);
  host::DdeFreeStringHandle(instance, topic);
  host::DdeUninitialize(instance);
  return sent;
}

HandOverResult Say(bool ended, int exitCode, const std::string& message) {
  std::fprintf(stderr, "orvandel: %s\n", message.c_str());
  return HandOverResult{ended, exitCode, message};
}

}  // namespace

std::string OpenCommandFor(const std::string& path) {
  // Brackets, parentheses, quotes and outer spaces would clash with the command's own syntax, so
  // such paths are quoted. The empty test comes before front() and back(), which need a character.
  bool plain = path.find_first_of("()[]\"") == std::string::npos &&
               (path.empty() || (path.front() != ' ' && path.back() != ' '));
  if (plain) return "[OPEN(" + path + ")]";
  std::string quoted = "\"";
  // An inner quote is doubled: a"b becomes [OPEN("a""b")].
  for (char c : path) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return "[OPEN(" + quoted + "\")]";
}

HandOverResult HandOverToRunningInstance(const char* commandLine) {
  std::string problem;
  switch (host::DdeClaimService(kDdeService, &problem)) {
    case host::DdeClaim::kClaimed:
      return HandOverResult{};  // the first instance
    case host::DdeClaim::kUnavailable:
      return Say(false, 0, problem + "; this start runs on its own, without hand-over");
    case host::DdeClaim::kHeld:
      break;
  }
  // The path as this start would keep it: whole, a '"' part of the name.
  std::string path = commandLine ? commandLine : "";
  host::HWND frame = host::FindWindowA(nullptr, kProductTitle);
  if (frame) {
    // A minimised window is restored first, since bringing it to the foreground alone would leave
    // it an icon.
    if (host::IsIconic(frame)) host::ShowWindow(frame, host::SW_RESTORE);
    host::SetForegroundWindow(frame);
  }
  if (path.empty()) {
    // With no file to pass on, having found the window is success enough.
    if (frame) return HandOverResult{true, 0, ""};
    return Say(true, 1, "a running instance holds the DDE service but did not answer");
  }
  switch (SendPath(path)) {
    case Sent::kOpened:
      return HandOverResult{true, 0, ""};
    case Sent::kRefused:
      return Say(true, 1, "the running instance refused to open " + path);
    case Sent::kBusy:
      return Say(true, 1, "the running instance is busy and did not take " + path);
    case Sent::kNoAnswer:
      break;
  }
  return Say(true, 1, "the running instance did not answer; " + path + " was not handed over");
}

}  // namespace orvandel
