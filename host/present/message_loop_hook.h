// The one place where the message loop lets a desktop presenter run: the
// presenter composes and draws the screen on the user-interface thread, at
// the moments the loop offers.
#pragma once

#include <cstdint>

namespace host {

// Called on the user-interface thread by GetMessage and PeekMessage: with
// `idle` false each time they look for a message, with `idle` true when the
// loop has found nothing and is about to wait.  Answers the host-clock time
// (microseconds) by which it wants to be called again if nothing arrives
// before, or INT64_MAX for no such wish.  A hook must not take messages.
using MessageLoopHook = int64_t (*)(bool idle);
// Installs the hook (null removes it); any thread.
void SetMessageLoopHook(MessageLoopHook hook);

}  // namespace host
