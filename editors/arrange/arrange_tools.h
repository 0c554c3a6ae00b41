// The arrange window's click tools that act on Launches without a drag:
// the zones of a box, the mute toggle, renaming with its count-up, the
// removal of a Launch whose sequence is gone and the inverting pen of the
// drag outlines.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "song/event_cells.h"
#include "song/song_block.h"

namespace orvandel {

// (Whether an event is Launch-kind, IsLaunchKindEvent, is
// song/event_cells.h.)

// The zones of an item box (x, y, w, h) for the mouse at (mx, my).
// LeftZone: 0 outside the first min(w / 3, 10) pixels, else 2 in the upper
// half (y < y + h - h / 2), else 1.  RightZone: 0 outside the last
// min(w / 3, 10) pixels, else 2 above the bottom min(h, 20) pixels, else 1.
int LeftZone(int x, int y, int w, int h, int mx, int my);
int RightZone(int x, int y, int w, int h, int mx, int my);
// The same for the walk's current item box and the mouse of the input
// state.
int LeftZone();
int RightZone();

// The names given one after another when several Launches are renamed at
// once: a name of 2 to 28 characters that ends in a digit counts up (the
// last digit + 1; a 9 becomes 0 and carries into a digit before it, or
// becomes "10" when no digit precedes; "99" stays).  Answers whether it
// changed.  Never longer than the 31 characters of a sequence name.
bool CountUpName(std::string& name);

// Gives every selected exact Launch (status 0x20) of the folder, in event
// order, the typed name (at most 31 characters), counting it up after each.
// The caller saved the undo step.  Answers how many sequences were named
// and posts CN_SEQUENCE_PARAMS for the folder when any was.
int RenameSelectedLaunches(int32_t folder, std::string_view typed);

// For a Launch-kind event: every selected Launch of the folder gets the
// clicked Launch's mute bit inverted (one absolute value change), the play
// tables follow and CN_SEQUENCE_PARAMS (sub-value 41) is posted without a
// window.  Any other event: with `alert`, "[1][This Operation is|only
// possible for|Sequences or Folders][Exit]".  Answers whether it muted.
// The caller runs the wait for the release.
bool ToggleMute(Ptr32 event, int32_t folder, bool alert);

// A Launch whose sequence slot is free or invalid: removed from the folder
// as an undoable step ("Delete", an image of the folder's events, so that
// undo brings the Launch back as it was) and CN_EVENTS_REMOVED
// posted.  Answers whether the Launch was such a one (and removed).
bool DeleteOrphanLaunch(Ptr32 launch, int32_t folder);

// The inverting pen of drag outlines: not-xor with the dotted pattern
// 0xAAAA; EndXorDrawing returns to the copy pen, solid pattern.
void BeginXorDrawing();
void EndXorDrawing();

}  // namespace orvandel
