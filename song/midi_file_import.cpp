#include "song/midi_file_import.h"

namespace orvandel {

// Entry point: the reader comes with the MIDI file import.
Handle ConvertMidiFileToSongImage(Handle) { return 0; }

}  // namespace orvandel
