// Screen data of the drawing layer, read at start and again on every
// display change (the start and release of the drawing objects are
// forms/drawing_objects.h).
//
// The screen colour bits are the display's colour planes, or its bits per
// pixel when it has one plane; `DrawBox` fills with colour brushes only when
// they are above 3.  User-interface thread only.
#pragma once

#include <string>

#include "platform/font_cache.h"

namespace orvandel {

// Refreshes the screen area, reads the screen colour bits, splits the
// module path into program folder and file name, makes the program folder
// current and sets the screen-objects flag.
void ReadScreenData();
// On a display change: frees the screen DCs and region and reads again.
void ReloadScreenData();
// Set by ReadScreenData: shutdown frees the screen objects only then.
bool ScreenDataRead();
int ScreenColourBits();
// The program folder (with its trailing separator) and file name.
const std::string& ProgramFolderPath();
const std::string& ProgramFileName();
// At shutdown, when the screen data were read: the screen's display and
// memory contexts and the screen objects freed (platform/screen_objects.h).
void ReleaseScreenObjects();

// Tests: the screen colour bits as if read from a display of that depth.
void SetScreenColourBitsForTesting(int bits);

}  // namespace orvandel
