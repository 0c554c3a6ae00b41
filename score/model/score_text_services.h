// What the score's start-up and upgrade steps ask of the score's text
// styles and text objects.
//
// ENTRY POINTS.  The text styles and text objects own these; until they
// come each does the least its callers need: nothing.
// User-interface thread only.
#pragma once

namespace orvandel {

// Makes sure the song's fixed text styles exist.  Now: nothing (a song
// without them draws its texts with the built-in default record).
void EnsureDefaultTextStyles();
// Resets the horizontal offsets of the song's global text events.  Now:
// nothing.
void ResetGlobalTextOffsets();
// A face bit of a text style was changed in place: the text styles bring
// what they derive from it up to date.  Now: nothing.
void TextStylesChanged();

}  // namespace orvandel
