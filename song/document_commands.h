// The song documents' start-up and open routines.
//
// ENTRY POINT.  The song-document work replaces this with the document
// list, the open routine of songs and Standard MIDI Files, the autoload song
// and the document callbacks.  What is here keeps the start-up's calls in
// their place: the list is emptied, an open records the path it was given
// and opens nothing, and the autoload step creates nothing yet.
#pragma once

#include <string>
#include <vector>

namespace orvandel {

void ClearDocumentList();
// The open routine of both document types: path, mode, flags; answers a
// result code (0: nothing to report).
int OpenDocumentFile(const std::string& path, int mode, int flags);
// Opens "AUTOLOAD.ZSG" from the current folder, else a new song, else (Shift
// held) the Open dialog.
void AutoloadSong();
// Installs a new or opened document's callbacks.
void InstallDocumentCallbacks(void* document);
// Whether a document is active.
bool DocumentActive();

// For tests: the paths the open routine was given, and how often the
// autoload step ran.
const std::vector<std::string>& DocumentOpenRequests();
int AutoloadRuns();
void ResetDocumentCommandsForTesting();

}  // namespace orvandel
