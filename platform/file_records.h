// File records: a file spec (drive, folder and name) turned into a path, and
// files opened, read, sized and closed through 16-bit file numbers.
//
// Results are 0, a platform error number from GetLastError (positive), or
// the program's own codes below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace orvandel {

inline constexpr int32_t ERR_TOO_MANY_FILES = -42;
inline constexpr int32_t ERR_FILE_NOT_FOUND = -43;

inline constexpr size_t kFileSpecTextSize = 260;
// Each of folder and name is cut to this many characters when joined.
inline constexpr size_t kFileSpecFieldLimit = 258;

// The drive, folder and name of a file as documents, the file dialogs, the
// recent-file list and the command line carry it.  The folder ends in the
// path separator; an empty folder means an untitled document.
struct FileSpec {
  uint8_t drive = 0;  // drive index (0 = A); unused on this system
  uint8_t spare = 0;
  char folder[kFileSpecTextSize] = {};
  char name[kFileSpecTextSize] = {};
  uint32_t extra = 0;  // carried along; set by the file dialog
};

// A 16-bit number standing for an open file; 0 is none.
using FileNumber = uint16_t;

struct ReadRequest {
  FileNumber file = 0;
  uint8_t* buffer = nullptr;
  uint32_t offset = 0;  // from the start of the file
  uint32_t count = 0;
  uint32_t bytesRead = 0;  // out: how many bytes the file really gave
};

// Joins folder and name into `out` (each cut to 258 characters first).
// Answers false, with `out` empty, when the result does not fit `outSize`.
bool MakeFilePath(char* out, size_t outSize, const FileSpec& spec);

// `access` is GENERIC_READ or GENERIC_READ | GENERIC_WRITE.  Answers 0 and
// the file number, or the error with file number 0; -42 when no file number
// is free.
int32_t OpenFileRecord(const FileSpec& spec, FileNumber* file, uint32_t access);
int32_t OpenFileReadWrite(const FileSpec& spec, FileNumber* file);

// Reads `count` bytes at `offset`.  Every byte of the buffer that was not
// read is cleared to zero (the whole buffer for file number 0, which answers
// -43).  A read that meets the end of the file answers 0 with `bytesRead`
// telling how much was there.
int32_t ReadFileAt(ReadRequest& request);
int32_t CloseFileRecord(FileNumber file);
// Size 0 and 0 for file number 0; the platform error when the size cannot
// be read, ERROR_FILE_TOO_LARGE (size 0) when it does not fit 32 bits.
int32_t GetFileRecordSize(FileNumber file, uint32_t* size);

// The host handle behind a file number (0 when none), for callers that
// write through the same file.
host::HANDLE FileRecordHandle(FileNumber file);

}  // namespace orvandel
