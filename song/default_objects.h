// Song activation and the default environment objects.
//
// ENTRY POINT ONLY.  The song-activation work replaces this file (the MIDI
// click, the instrument set, the sample player object, the after-load
// repair of objects).  Until then a new song holds only the object the
// song block creates itself (object 0).
#pragma once

namespace orvandel {

// Creates the default objects every song needs.  Does nothing yet (entry
// point).
void CreateDefaultObjects();

}  // namespace orvandel
