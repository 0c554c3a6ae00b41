// The open documents as the window layer sees them: their front order, the
// top document, the changed flag, and the document helpers of editors.
//
// The changed flag is the document record's own (song/documents.h).  The
// record does not yet carry the window layer's other fields (front order,
// Windows-menu id, file specification, open-window callback); until it does
// they are kept here, per document, and forgotten with
// ForgetDocumentWindowState.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/handle_memory.h"
#include "song/song_block.h"

namespace orvandel {

struct Document;

// ---- front order -------------------------------------------------------------
// 0 front, 1 previous, 2 others.
int DocumentFrontOrder(const Document* document);
void SetDocumentFrontOrder(Document* document, int order);
// The given document becomes 0; the one that was 0 becomes 1; every other
// nonzero one becomes 2, except that when none was 0 the one that was 1
// stays 1.
void SetFrontDocument(Document* document);
// Makes the document's song the top song and the document active (not while
// a screenset is restored); renumbers the front order when the song or the
// document changed; a new top song gets its locate bit and the engine's play
// tables are refreshed.
void TopDocument(Document* document);
// Set while a screenset is being restored.
void SetScreensetRestoring(bool restoring);
bool ScreensetRestoring();

// ---- the current document's flags and song -------------------------------------------
void SetDocChanged();
int DocChanged();
void ClearDocChanged();
SongPtr DocSong(const Document* document);
// The song of the current window's document; 0 without.
SongPtr CurWindowSong();

// ---- per-document fields the record lacks ------------------------------------------------
struct DocumentWindowState {
  int frontOrder = 2;
  uint16_t menuId = 0;
  // The 522-byte file specification: a 16-bit volume word and the folder path.
  std::string folder;
  std::string fileName;
  // Called with a class index when a document without window is brought to
  // the front.
  void (*openWindow)(Document* document, int classIndex) = nullptr;
};
DocumentWindowState& WindowStateOf(const Document* document);
void ForgetDocumentWindowState(const Document* document);
Document* FindDocumentByMenuId(uint16_t id);
// Calls the document's open-window callback with the class index of the
// first Windows-menu entry (less 100 when 100 or more).
void OpenFirstWindowOfDocument(Document* document);

// ---- files ------------------------------------------------------------------------------
// Reads the whole file into the handle, which is resized to the size + 1 and
// ends with a zero byte.  0 on success; -1 when the file cannot be opened,
// is empty, is too large for a handle, or the handle cannot grow; another
// nonzero value when the read failed.  The file is closed in every case.
int ReadWholeFile(Handle handle, const std::string& path);

// Tests: everything forgotten.
void ResetDocumentOrderForTesting();

}  // namespace orvandel
