// The frame's document commands that reach over every open document.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Asks every open document to close, the active one first (each may ask
// to save).  kDocCancelled when the user kept one open (the rest stay
// open too), else 0.
int32_t CloseAllDocuments();

// New: closes the active song first; from the menu with Ctrl held an empty
// song, otherwise the "AUTOLOAD.ZSG" template when there is one.
int32_t NewCmd(bool fromMenu, bool ctrlHeld);

// Import: the Open dialog for Standard MIDI Files only; the chosen file
// opens through the document types (a MIDI file becomes a new song).  0 when
// the dialog was cancelled, else the open's answer.
int32_t ImportCmd();

// ENTRY POINT (song/midi_file_export builds it): writes the selection of the
// song shown in the front window as a Standard MIDI File, asking for the
// file; 0, -128 when cancelled, or an error code.  Until it is merged the
// stand-in in platform/midi_file_entry_points.cpp answers -128.
int32_t ExportMidiFile();

}  // namespace orvandel
