// The in-place renaming of Launches: the text box opens over the clicked
// Launch's box on the name of the sequence it plays; when editing ends,
// every selected exact Launch of the folder (in event order) gives its
// sequence the typed name, counted up after each when it ends in a digit.
// The song and the folder are held by number while the box is open.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Opens the box for an exact Launch (status 0x20) of `folder` that plays a
// sequence of the song: the song position line is hidden, the undo step
// "Renaming" (folder image) saved when the folder is above 0, and the box
// opened on the sequence's 31-character name.  Answers whether it opened.
bool RenameLaunchSequence(Ptr32 launch, int32_t folder);

// The parameter box title's rename: the first selected exact Launch of
// the folder, in the current editor window.
void RenameFirstSelectedLaunch(int32_t folder);

// The box's completion (also run by tests): the typed name given to the
// selected Launches of the remembered folder when its song is current.
// Answers how many sequences were named.
int FinishLaunchRename();

}  // namespace orvandel
