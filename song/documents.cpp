#include "song/documents.h"

#include "song/song_pointers.h"

namespace orvandel {
namespace {
std::vector<Document*> openDocuments;
Document* activeDocument = nullptr;
}  // namespace

std::vector<Document*>& OpenDocuments() { return openDocuments; }
Document* ActiveDocument() { return activeDocument; }
void SetActiveDocument(Document* document) { activeDocument = document; }

void ActivateDocument(Document* document, bool activate) {
  if (!document || !activate) return;
  SetCurrentSong(HandleData(document->songHandle));
}

}  // namespace orvandel
