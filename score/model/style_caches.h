// The score's display caches of sequences.
//
// ENTRY POINT.  The score editor's interpretation work replaces this file;
// until then sequences carry no display lists, so there is nothing to free.
#pragma once

#include <cstdint>

namespace orvandel {

// Frees the score display lists of all staves of a sequence (called when a
// Launch that plays it is deleted).  Does nothing yet (entry point).
void FreeStyleCaches(int32_t sequence);

}  // namespace orvandel
