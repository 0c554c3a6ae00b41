// Pasting MIDI data (a Standard MIDI File or a song image, the clipboard's
// formats) into the sequence the current window shows.
//
// A song image comes from outside (the desktop clipboard, a dropped file):
// before any of its pointers is used it is relocated to where it lies and
// its layout is checked like a loaded song's (header, root slots, list
// bounds, masterpointers, record area, every sequence inside its item).
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "song/song_block.h"

namespace orvandel {

// Relocates a song image of `size` bytes at `image` to its own address and
// checks its layout; whether it can be used.
bool PrepareSongImage(Ptr32 image, uint32_t size);

// A block starting with "MThd" is converted by the MIDI file reader; a song
// image is prepared and pasted.  0 done, -1 when the data cannot be used.
int PasteMidiData(Handle data);

// Only for a window that shows one sequence: every event of the image's
// root folder (item 4) is copied, with deep copies of what its Launches
// play, into the window's sequence and moved to the mouse position and
// track row; with `drag` the pasted objects are dragged at once.
void PasteSongImageIntoWindow(Ptr32 image, bool drag);

}  // namespace orvandel
