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

// File > Export Selection and its key: with a song open, writes the
// selection of the front window's song as a Standard MIDI File, asking for
// the file, and shows a file error the export did not show itself.  1 when
// it ran, 0 without a song.
int32_t ExportMidiFileCmd();

}  // namespace orvandel
