// Score styles of a song.
//
// ENTRY POINT ONLY.  The score editor's style work replaces this file; until
// then a new song gets no score styles and no text styles.
#pragma once

namespace orvandel {

// When the current song has no score styles, creates the default ones; then
// makes sure the fixed text styles exist.  Does nothing yet (entry point).
void CreateDefaultStyles();

}  // namespace orvandel
