// Song documents: the open song files.
//
// ENTRY POINT ONLY.  The song-document work replaces this file with the
// real `Document` record (folder and name, changed flag, callback slots,
// Window-menu id) and its list.  What is here is the least the song memory
// redistribution needs: the open documents with their song handles, the
// active document, and activation that makes a document's song current.
#pragma once

#include <vector>

#include "platform/handle_memory.h"

namespace orvandel {

struct Document {
  Handle songHandle = 0;  // the song block
};

// The open documents, in front-to-back order (user-interface thread).
std::vector<Document*>& OpenDocuments();
Document* ActiveDocument();
void SetActiveDocument(Document* document);
// Activation makes the document's song block the current song;
// deactivation does nothing yet (entry point).
void ActivateDocument(Document* document, bool activate);

}  // namespace orvandel
