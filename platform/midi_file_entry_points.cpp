// ENTRY POINT: the stand-in for the Standard MIDI File export of
// song/midi_file_export, until that is merged (then this file goes).
#include "platform/document_commands.h"

namespace orvandel {

int32_t ExportMidiFile() { return -128; }

}  // namespace orvandel
