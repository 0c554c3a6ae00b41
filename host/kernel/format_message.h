// FormatMessage for the system's error texts (English), as the program uses
// it to show the text of a failed file operation.
#pragma once

#include <cstdarg>

#include "host/types.h"

namespace host {

inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
inline constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
inline constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

// Copies the system text of `messageId` (ending in "\r\n") into `buffer` of
// `size` characters with a terminating zero and answers its length without
// the zero.  Answers 0 with ERROR_MR_MID_NOT_FOUND for an unknown number,
// ERROR_INSUFFICIENT_BUFFER when the text and its zero do not fit (the buffer
// then holds an empty string), and ERROR_INVALID_PARAMETER for sources other
// than the system or for FORMAT_MESSAGE_ALLOCATE_BUFFER.  Every language
// answers the English text; the texts have no inserts.
DWORD FormatMessage(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer, DWORD size,
                    va_list* arguments);

inline DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer,
                            DWORD size, va_list* arguments) {
  return FormatMessage(flags, source, messageId, languageId, buffer, size, arguments);
}

// The system text of an error number, or null when there is none.
const char* SystemMessageText(DWORD messageId);

}  // namespace host
