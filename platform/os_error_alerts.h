// Alerts for errors of the system and of file operations, and the
// program's registry key.
#pragma once

#include <cstdint>
#include <string>

namespace orvandel {

inline constexpr int32_t ERR_CANCELLED = -128;
inline constexpr int kOsErrorMessage = 10003;    // "[3][^0|Result Code = ^1][Proceed|Quit]"
inline constexpr int kFileErrorMessage = 10005;  // "[1][^0|Result Code = ^1][Ok]"

// Shows the system text of a Win32 error code and the code (a code without
// a system text, such as the program's own negative ones, shows what it
// means in the program's words); Quit (button 2)
// takes the normal quit path (every document asked to close, then the quit
// flag).  0 shows nothing.  Answers the code.
int32_t OsErrorAlert(int32_t code);
// 1 when there is nothing to report (0 or -128); otherwise shows the code
// and its system text and answers 0.
int ReportFileError(int32_t code);
// The system's text of an error code, at most 255 characters, without its
// line end; empty for the program's own codes.
std::string SystemErrorText(int32_t code);
// "SOFTWARE\quorin\OrvandelPell", the program's key under the current user.
const char* RegistryKeyPath();

}  // namespace orvandel
