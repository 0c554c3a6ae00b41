/*
 * Keeps the last error of each thread and turns errno values into the platform's numbers. The path
 * variant also looks at the file system, to tell a missing file from a missing folder.
 */
#include "host/kernel/errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace host {
namespace {
// One value per thread, so a failure on one thread cannot overwrite what another is about to read.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EAGAIN:
    case ENOLCK: return ERROR_LOCK_VIOLATION;
    // A busy device or mount point: the medium is in use by someone else.
    case EBUSY: return ERROR_DRIVE_LOCKED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EIO: return ERROR_NOT_READY;
    // Also the answer for errno values that have no case above, so an unknown failure is not taken
    // for success.
    default: return ERROR_INVALID_FUNCTION;
  }
}

DWORD ErrorFromErrnoForPath(int err, std::string_view utf8Path) {
  // ENOENT alone is ambiguous, so just that value needs the folder test below.
  if (err != ENOENT) return ErrorFromErrno(err);
  // Strip trailing slashes, then look at the folder part.
  std::string path(utf8Path);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;  // the current folder exists
  // For "/a/b/" the trimmed path is "/a/b" and the folder "/a"; for "/b" the slash is at 0 and the
  // folder is the root, not an empty string.
  std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

}  // namespace host
