// Writing a new version of a file in its place, so that a failed or killed
// save leaves the old file as it was and a completed one leaves the file
// what it was to its user: the same links, mode, owner and group.
//
// The new contents go into a temporary file "<name>.~saveN" beside the
// file the path finally names (a symbolic link is written through, never
// replaced).  The temporary is made with the old file's mode, and owner and
// group where this user may give them, so it is never open to more users
// than the file it replaces.  Commit puts it in place:
//  - by renaming it over the file when the file has one link and the
//    temporary took the old file's owner and group (or there was no file);
//  - otherwise (a file with more hard links, or one whose owner or group
//    this user cannot give a new file) by copying the complete, synced
//    temporary into the file itself, which keeps its links, owner and group.
//    The temporary is removed once the file is synced; a copy that fails
//    half-way keeps it, so the whole new version stays beside the file.
// A replacement that is not committed removes its temporary.  Temporaries
// of the same file that a killed save left behind are removed when the
// next replacement of it begins: every live replacement holds a lock
// (flock) on its temporary, so one whose lock can be taken belongs to no
// running save.  Paths here are host paths (UTF-8).
#pragma once

#include <sys/stat.h>

#include <string>

#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/types.h"

namespace host {

class FileReplacement {
 public:
  // Prepares the replacement of `path`.  A read-only file, a folder or any
  // other file that is not a regular one is refused with
  // ERROR_ACCESS_DENIED; `links` says which symbolic links are followed.
  explicit FileReplacement(const std::string& path, LinkOwners links = LinkOwners::kAny);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // ERROR_SUCCESS while the temporary is open for writing (and reading).
  DWORD error() const { return error_; }
  int fd() const { return fd_; }
  // The file that is replaced (links followed) and the temporary.
  const std::string& target() const { return target_; }
  const std::string& temporary() const { return temporary_; }
  // Whether Commit will copy into the file instead of renaming over it.
  bool writesInPlace() const { return inPlace_; }

  // Syncs the temporary and puts its contents in place (see above).
  // ERROR_SUCCESS, or the error; a second call answers the first's result.
  DWORD Commit();

 private:
  DWORD CopyIntoTarget();

  DWORD error_ = ERROR_SUCCESS;
  int fd_ = -1;
  std::string target_;
  std::string temporary_;
  bool existed_ = false;
  bool inPlace_ = false;
  bool committed_ = false;
  bool keepTemporary_ = false;
  DWORD commitResult_ = ERROR_SUCCESS;
  struct stat old_ {};
};

}  // namespace host
