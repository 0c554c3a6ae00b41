// The program's identity as its entry kept it: its name, its instance, the
// command line and the show flag it was started with.  The entry
// (app/app_startup.h) sets them once; everything below reads them.
// User-interface thread only.
#pragma once

#include "host/types.h"

namespace orvandel {

// The program's name: frame title, default alert title and ^P.
inline constexpr char kProductTitle[] = "ORVANDEL ";

host::HINSTANCE ProgramInstance();
// The command line as kept: the path the program was started with, whole
// and byte for byte (the entry gets it from argv, already split, so a '"'
// belongs to the name).
const char* CommandLine();
int ShowFlag();
void KeepCommandLine(const char* commandLine);
// The entry's own setting of the instance and the show flag.
void KeepProgramInstance(host::HINSTANCE instance, int showFlag);

// Tests: the identity of a program not yet started.
void ResetProgramIdentityForTesting();

}  // namespace orvandel
