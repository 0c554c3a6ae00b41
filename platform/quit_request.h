// The program's quit flag: set once Quit has closed every document (or the
// session ends), never cleared while the program runs.  The message loop
// ends when it is set; the engine's alerts read it to stay silent while
// the program is quitting.  User-interface thread only.
#pragma once

namespace orvandel {

void RequestQuit();
bool QuitRequested();

// Tests: the flag cleared (the main loop's reset calls it).
void ResetQuitRequestForTesting();

}  // namespace orvandel
