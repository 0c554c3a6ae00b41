#include "platform/document_commands.h"

#include <string>

#include "platform/frame_window.h"
#include "platform/midi_file_export_command.h"
#include "platform/os_error_alerts.h"
#include "platform/song_document_commands.h"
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

int32_t ImportCmd() {
  std::string path;
  if (!OpenFileDialog(&path, nullptr, kMidiFileFilter)) return 0;
  return OpenFileByName(path);
}

int32_t ExportMidiFileCmd() {
  if (!DocumentActive()) return 0;
  // Out of memory has had its alert; a cancel needs none.
  constexpr int kOutOfMemoryShown = -108;
  const int result = ExportMidiFile();
  if (result != kOutOfMemoryShown) ReportFileError(result);
  return 1;
}

int32_t NewCmd(bool fromMenu, bool ctrlHeld) { return NewSongCommand(fromMenu && ctrlHeld); }

}  // namespace orvandel
