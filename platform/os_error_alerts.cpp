/*
 * Turns a numeric result code into readable text and shows it in an alert. OsErrorAlert and
 * ReportFileError both go through ShowMessage, which asks SystemErrorText first and falls back to
 * ProgramErrorText when that is empty. Thus -108 shows the memory sentence, and a positive code
 * unknown to the system shows the default one.
 */
#include "platform/os_error_alerts.h"

#include "host/kernel/format_message.h"
#include "host/kernel/resources.h"
#include "platform/alerts.h"
#include "platform/cursors.h"
#include "platform/frame_window.h"

namespace orvandel {
namespace {

// The second button of kOsErrorMessage; the file message has a single button, so ReportFileError
// ignores the answer.
constexpr int kQuitButton = 2;

// What the program's own result codes (the negative ones) mean, so that
// no alert shows a bare number.
std::string ProgramErrorText(int32_t code) {
  switch (code) {
    case -108: return "There is not enough memory for this.";
    case -129: return "The file could not be written completely.";
    case -130: return "The file could not be read completely.";
    case -148: return "A document of this name is open already.";
    case -29999: return "The document was not opened.";
    default: return "The operation could not be completed.";
  }
}

// The message resource, shown with ^0 the system text and ^1 the code.
int ShowMessage(int message, int32_t code) {
  char format[256] = {};
  host::LoadString(0, static_cast<host::UINT>(message), format, sizeof format);
  std::string text = SystemErrorText(code), number = std::to_string(code);
  if (text.empty()) text = ProgramErrorText(code);
  // text and number live until Alert has returned, so the pointers stay valid while it is shown.
  SetAlertParams(AlertParam(text.c_str()), AlertParam(number.c_str()), AlertParam(), AlertParam());
  ArrowCursor();
  int button = Alert(1, format);
  // Emptied again so that a later alert does not pick up this error's text.
  SetAlertParams(AlertParam(), AlertParam(), AlertParam(), AlertParam());
  return button;
}

}  // namespace

std::string SystemErrorText(int32_t code) {
  if (code <= 0) return "";
  char buffer[256] = {};
  host::DWORD length = host::FormatMessageA(host::FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<host::DWORD>(code),
                                            0, buffer, sizeof buffer, nullptr);
  // On failure length is 0, which gives an empty text and so sends ShowMessage to the program's
  // own words.
  std::string text(buffer, length);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

int32_t OsErrorAlert(int32_t code) {
  if (code == 0) return code;
  if (ShowMessage(kOsErrorMessage, code) == kQuitButton) QuitCmd(0);
  return code;
}

int ReportFileError(int32_t code) {
  if (code == 0 || code == ERR_CANCELLED) return 1;
  ShowMessage(kFileErrorMessage, code);
  return 0;
}

const char* RegistryKeyPath() { return "SOFTWARE\\quorin\\OrvandelPell"; }

}  // namespace orvandel
