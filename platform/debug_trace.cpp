/*
 * Routes traces through one atomic sink pointer, null at the start; DebugPrintf and CheckAssertion
 * format into a local buffer and end in DebugTrace.
 */
#include "platform/debug_trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace orvandel {
namespace {
std::atomic<DebugSinkProc> installedSink{nullptr};
constexpr int kTraceChars = 256;
}  // namespace

void DebugSink(const char*, int) {}

DebugSinkProc SetDebugSink(DebugSinkProc sink) { return installedSink.exchange(sink); }

void DebugTrace(const char* text, int level) {
  // Loaded once, so the pointer tested is the pointer called.
  if (DebugSinkProc sink = installedSink.load()) sink(text, level);
}

void DebugPrintf(const char* format, ...) {
  char buffer[kTraceChars];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 255 characters and the ending zero.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  DebugTrace(buffer, 0);
}

void CheckAssertion(bool condition, const char* expression, const char* location) {
  if (condition) return;
  char buffer[kTraceChars];
  std::snprintf(buffer, sizeof buffer, "%serror : '%s' assertion failed\n", location ? location : "",
                expression ? expression : "");
  DebugTrace(buffer, 1);
}

int32_t ZeroStub() { return 0; }

}  // namespace orvandel
