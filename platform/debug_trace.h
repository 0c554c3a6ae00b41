// Debug traces and assertion checks.  Traces go to a sink that discards
// them; tests install a capturing sink.
#pragma once

#include <cstdint>

namespace orvandel {

using DebugSinkProc = void (*)(const char* text, int level);

// Passes the text and level to the installed sink (none: discarded).
void DebugTrace(const char* text, int level);
// Formats into at most 256 characters and traces at level 0.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// When `condition` is false, traces "<location>error : '<expression>' assertion failed\n"
// at level 1.
void CheckAssertion(bool condition, const char* expression, const char* location);
// The program's own sink: does nothing.
void DebugSink(const char* text, int level);
// Installs a sink (null: traces are discarded); answers the previous one.
DebugSinkProc SetDebugSink(DebugSinkProc sink);
// One routine that answers 0, shared by query slots that have nothing to say.
int32_t ZeroStub();

}  // namespace orvandel

// A source position in the form the assertion trace expects: "file(line) : ".
#define ORVANDEL_STR2(x) #x
#define ORVANDEL_STR(x) ORVANDEL_STR2(x)
#define ORVANDEL_ASSERT(cond) \
  ::orvandel::CheckAssertion(static_cast<bool>(cond), #cond, __FILE__ "(" ORVANDEL_STR(__LINE__) ") : ")
