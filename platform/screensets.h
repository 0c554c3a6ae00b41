// Screensets and window layouts.
//
// ENTRY POINT.  The screenset work replaces this file.  Until then there are
// no screensets; the request is only counted.
#pragma once

namespace orvandel {

// Queues the restoring of the current screenset (as a deferred call).
void PostRestoreScreenset();
// Tests: requests so far.
int RestoreScreensetRequestCount();

}  // namespace orvandel
