// The document types the program opens, by file type, and the Open
// dialog's filter.  The start-up fills them (app/app_startup.h); the frame
// and the document commands read them.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace orvandel {

using DocumentOpenRoutine = int (*)(const std::string& path, int mode, int flags);
struct DocumentTypeRow {
  uint32_t fileType = 0;  // the upper-case extension with its dot: ".ZSG"
  DocumentOpenRoutine open = nullptr;
};
struct DocumentTypeTable {
  int count = 0;
  DocumentTypeRow rows[2];
};
struct FileTypeFilter {
  int count = 0;
  uint32_t types[2] = {};
  const char* label = nullptr;
};
const DocumentTypeTable& DocumentTypes();
void SetDocumentTypes(const DocumentTypeTable& table);
FileTypeFilter& OpenFileFilter();
// ".ZSG" as a type code (first character in the high byte).
constexpr uint32_t FileTypeCode(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}
// The type code of a file name: its last extension, upper case, with the
// dot, cut or padded to four characters; 0 without an extension.
uint32_t FileTypeOfName(const std::string& name);

// Tests: no document type, an empty filter.
void ResetDocumentTypesForTesting();

}  // namespace orvandel
