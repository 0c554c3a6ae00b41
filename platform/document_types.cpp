/*
 * Keeps the table of document types and the Open dialog's filter in one static built on first use,
 * and turns file names into type codes of the form the table holds.
 */
#include "platform/document_types.h"

#include <cctype>

namespace orvandel {
namespace {

struct DocumentTypesState {
  DocumentTypeTable documentTypes;
  FileTypeFilter filter;
};

DocumentTypesState& State() {
  static DocumentTypesState state;
  return state;
}

}  // namespace

const DocumentTypeTable& DocumentTypes() { return State().documentTypes; }
void SetDocumentTypes(const DocumentTypeTable& table) { State().documentTypes = table; }
FileTypeFilter& OpenFileFilter() { return State().filter; }

uint32_t FileTypeOfName(const std::string& name) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  // "dir.old/song" answers 0, since its dot belongs to the folder. "a.zsgx" gives ".ZSG", and
  // "a.ab" gives ".AB" and a space.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
  char code[4] = {'.', ' ', ' ', ' '};
  for (size_t i = 1; i < 4 && dot + i < name.size(); ++i) {
    // The unsigned cast keeps toupper defined for bytes above 127.
    code[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[dot + i])));
  }
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

void ResetDocumentTypesForTesting() { State() = DocumentTypesState{}; }

}  // namespace orvandel
