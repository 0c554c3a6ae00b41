#include "platform/document_commands.h"

#include "song/document_commands.h"
#include "song/documents.h"

namespace orvandel {

int32_t CloseAllDocuments() {
  // Each round closes the active document; a document that stays after its
  // question was cancelled ends the rounds.
  while (!OpenDocuments().empty()) {
    Document* next = ActiveDocument() ? ActiveDocument() : OpenDocuments().front();
    SetActiveDocument(next);
    if (CloseActiveSong() == kDocCancelled) return kDocCancelled;
    const auto& open = OpenDocuments();
    for (const Document* document : open) {
      if (document == next) return kDocCancelled;  // not closed
    }
  }
  return 0;
}

int32_t NewCmd(bool fromMenu, bool ctrlHeld) { return NewSongCommand(fromMenu && ctrlHeld); }

}  // namespace orvandel
