// Files and folders of the kernel with the platform's names and semantics,
// over POSIX paths.  Names are the program's Windows-1252 strings and are
// converted to UTF-8 here, at the boundary to the file system, with the
// escapes that spell any host name (ProgramPathToHost, text_encoding.h).
//
// Sharing is enforced between the handles this process opens: an open whose
// access conflicts with the share mode of an open handle of the same file
// (same device and inode), or whose share mode does not admit the access of
// an open handle, fails with ERROR_SHARING_VIOLATION.  DeleteFile and
// MoveFile of a file open without FILE_SHARE_DELETE fail the same way.
#pragma once

#include "host/types.h"

namespace host {

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD GENERIC_ALL = 0x10000000u;

inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

inline constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000u;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
inline constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000u;
inline constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

inline constexpr DWORD MAX_PATH = 260;

// Opens or creates a file and answers its handle, or INVALID_HANDLE_VALUE
// with the error.  CREATE_ALWAYS and OPEN_ALWAYS set ERROR_ALREADY_EXISTS
// when the file existed and 0 when they created it.  A folder cannot be
// opened (ERROR_ACCESS_DENIED).  FILE_FLAG_WRITE_THROUGH makes every write
// reach the medium before WriteFile returns; FILE_ATTRIBUTE_READONLY creates
// the file read-only.  Overlapped files are not supported.
HANDLE CreateFile(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Which symbolic links a call follows: any, or only those of this user (or
// of root), as for the settings files, where a link another user made would
// have the program write into a file of that user's choice.
enum class LinkOwners { kAny, kOwnOnly };

// A new version of `fileName`, written through the handle into the
// temporary file of a replacement (host/kernel/file_replacement.h): beside
// the file the name finally names (a symbolic link is written through),
// made with the old file's mode, owner and group.  CommitReplacementFile
// puts what was written in place; a handle closed without it removes the
// temporary, so the old file stays as it was.  Temporaries that a killed
// save of the same file left are removed first.  INVALID_HANDLE_VALUE with
// the error when the file cannot be replaced (a read-only file or a folder:
// ERROR_ACCESS_DENIED, as for a link `links` does not follow).  The handle
// reads and writes; others may read.
HANDLE CreateReplacementFile(const char* fileName, LinkOwners links = LinkOwners::kAny);
// Syncs the written contents and puts them in place of the file, keeping
// its links, mode, owner and group; the handle stays open until closed.
// FALSE with the error; the old file is then as it was, except after a copy
// into a multiply linked file that failed half-way, which keeps the whole
// new version beside it.
BOOL CommitReplacementFile(HANDLE file);

// Reads up to `toRead` bytes at the file pointer; at the end of the file it
// succeeds with fewer (0 at the end).  `overlapped` must be null.
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* bytesRead, void* overlapped);
// Writes at the file pointer; a full disk fails with ERROR_DISK_FULL and
// the count of the bytes that were written.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* bytesWritten, void* overlapped);

// Moves the file pointer and answers the low 32 bits of the new position
// (the high ones in *distanceHigh when given).  Without `distanceHigh` the
// distance is a signed 32-bit value and the result must fit 32 bits.  A
// position before the start fails with INVALID_SET_FILE_POINTER and
// ERROR_NEGATIVE_SEEK and leaves the pointer where it was.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
// Cuts or extends the file at the file pointer.
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);

BOOL DeleteFile(const char* fileName);
// Fails with ERROR_ALREADY_EXISTS when the new name exists; files move
// between file systems by copying.
BOOL MoveFile(const char* existingName, const char* newName);
// Copies contents, permissions and modification time.  The copy is written
// beside the destination and put in place when complete, so a failed copy
// leaves an existing destination untouched.  Copying a file onto itself
// fails with ERROR_SHARING_VIOLATION; with `failIfExists` an existing
// destination fails with ERROR_FILE_EXISTS.
BOOL CopyFile(const char* existingName, const char* newName, BOOL failIfExists);

// FILE_ATTRIBUTE_DIRECTORY for folders, FILE_ATTRIBUTE_READONLY when the
// owner may not write, FILE_ATTRIBUTE_NORMAL for any other file;
// INVALID_FILE_ATTRIBUTES with the error when the name does not exist.
DWORD GetFileAttributes(const char* fileName);

// ERROR_ALREADY_EXISTS when the name exists, ERROR_PATH_NOT_FOUND when its
// folder does not.
BOOL CreateDirectory(const char* pathName, void* securityAttributes);
BOOL RemoveDirectory(const char* pathName);

// Copies the current folder with its zero when it fits `bufferLength` and
// answers its length; otherwise answers the length needed with the zero.
// A folder Windows-1252 cannot spell exactly fails with ERROR_INVALID_NAME.
DWORD GetCurrentDirectory(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectory(const char* pathName);

struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  DWORD dwReserved0 = 0;
  DWORD dwReserved1 = 0;
  char cFileName[MAX_PATH] = {};
  char cAlternateFileName[14] = {};
};

// Lists the names of a folder that match the last part of `fileName`, where
// '*' stands for any run of characters and '?' for one character, compared
// without regard to case.  "." and ".." are listed when they match, as the
// platform does.  The list is taken when FindFirstFile is called, sorted by
// name.  No match fails with ERROR_FILE_NOT_FOUND, a missing folder with
// ERROR_PATH_NOT_FOUND; FindNextFile past the last name with
// ERROR_NO_MORE_FILES.  Names longer than MAX_PATH - 1 bytes are left out,
// and so are names Windows-1252 cannot spell exactly (characters it lacks,
// bytes that are no UTF-8): no listed name opens another file than the one
// listed.
HANDLE FindFirstFile(const char* fileName, WIN32_FIND_DATA* findData);
BOOL FindNextFile(HANDLE find, WIN32_FIND_DATA* findData);
BOOL FindClose(HANDLE find);

// Whether `name` matches the wildcard `pattern` (both Windows-1252),
// without regard to case.
bool MatchesWildcard(const char* pattern, const char* name);

// The 8-bit names of the calls, as the program spells them.
using WIN32_FIND_DATAA = WIN32_FIND_DATA;
inline HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                          DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  return CreateFile(fileName, desiredAccess, shareMode, securityAttributes, creationDisposition, flagsAndAttributes,
                    templateFile);
}
inline BOOL DeleteFileA(const char* fileName) { return DeleteFile(fileName); }
inline BOOL MoveFileA(const char* existingName, const char* newName) { return MoveFile(existingName, newName); }
inline BOOL CopyFileA(const char* existingName, const char* newName, BOOL failIfExists) {
  return CopyFile(existingName, newName, failIfExists);
}
inline DWORD GetFileAttributesA(const char* fileName) { return GetFileAttributes(fileName); }
inline BOOL CreateDirectoryA(const char* pathName, void* securityAttributes) {
  return CreateDirectory(pathName, securityAttributes);
}
inline BOOL RemoveDirectoryA(const char* pathName) { return RemoveDirectory(pathName); }
inline DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer) { return GetCurrentDirectory(bufferLength, buffer); }
inline BOOL SetCurrentDirectoryA(const char* pathName) { return SetCurrentDirectory(pathName); }
inline HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATA* findData) { return FindFirstFile(fileName, findData); }
inline BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATA* findData) { return FindNextFile(find, findData); }

// --- For handles.cpp ---
bool CloseFileHandle(HANDLE handle);

}  // namespace host
