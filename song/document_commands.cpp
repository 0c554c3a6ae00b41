// ENTRY POINT: see document_commands.h.
#include "song/document_commands.h"

#include "song/documents.h"

namespace orvandel {
namespace {
// Paths in the order of the calls, repeats included, until the reset for tests clears them.
std::vector<std::string> requests;
int autoloads = 0;
}  // namespace

void ClearDocumentList() { OpenDocuments().clear(); }

int OpenDocumentFile(const std::string& path, int, int) {
  requests.push_back(path);
  return 0;
}

void AutoloadSong() { ++autoloads; }

void InstallDocumentCallbacks(void*) {}

bool DocumentActive() { return ActiveDocument() != nullptr; }

// Answers the live list, not a copy: later opens add to it and the reset empties it.
const std::vector<std::string>& DocumentOpenRequests() { return requests; }
int AutoloadRuns() { return autoloads; }
void ResetDocumentCommandsForTesting() {
  requests.clear();
  autoloads = 0;
}

}  // namespace orvandel
