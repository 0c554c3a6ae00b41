/*
 * Carries the platform's file calls over POSIX descriptors and leaves the reason for a failure in
 * the thread's last error. Open files live in a handle table as shared FileObjects, and each
 * registers its access and sharing in a process-wide table keyed by device and inode, which
 * opening, copying, deleting and moving consult under one mutex. A FileObject may own a
 * FileReplacement; its contents then reach the real file through CommitReplacementFile. Folder
 * listings are read whole and sorted by FindFirstFile, then handed out one entry at a time by
 * FindNextFile.
 */
#include "host/kernel/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/handle_table.h"
#include "host/kernel/errors.h"
#include "host/kernel/file_replacement.h"
#include "host/kernel/text_case.h"
#include "host/kernel/text_encoding.h"

namespace host {
namespace {

constexpr DWORD kRead = 1;
constexpr DWORD kWrite = 2;

// The host's own access bits from the platform's desired access.
DWORD AccessBits(DWORD desiredAccess) {
  // A request with none of the generic bits gives 0, which the sharing rules treat as a handle
  // that just asks about the file.
  DWORD bits = 0;
  if (desiredAccess & (GENERIC_READ | GENERIC_ALL)) bits |= kRead;
  if (desiredAccess & (GENERIC_WRITE | GENERIC_ALL)) bits |= kWrite;
  return bits;
}

// A file descriptor closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // Without this test a self-move would close the descriptor and leave the object empty.
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    // Forgetting the number keeps a later Reset or the destructor from closing it again, when the
    // system may already have given it to another file.
    fd_ = -1;
  }
  // Gives up ownership.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// --- Sharing between the handles of this process ---

using FileKey = std::pair<uint64_t, uint64_t>;  // device, inode

// Device and inode identify the file itself, so opens through different paths, hard links or
// symbolic links meet in the same list of share entries.
FileKey KeyOf(const struct stat& st) { return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}; }

struct ShareEntry {
  // Two handles may have equal access and share values, so the id is what lets a FileObject remove
  // its own entry.
  uint64_t id;
  DWORD access;  // kRead | kWrite
  DWORD share;   // FILE_SHARE_*
};

struct ShareTable {
  // Guards both the map and nextId. It is not recursive: the functions ending in Locked and the
  // FileObject constructor expect it held, while the FileObject destructor takes it itself.
  std::mutex mutex;
  std::map<FileKey, std::vector<ShareEntry>> open;
  uint64_t nextId = 1;
};

ShareTable& Shares() {
  static ShareTable table;
  return table;
}

// Whether an open with `access` and `share` conflicts with the open handles
// of the file.  Called with Shares().mutex held.
bool ConflictsLocked(const FileKey& key, DWORD access, DWORD share) {
  if (access == 0) return false;  // a handle that only asks about the file shares everything
  auto it = Shares().open.find(key);
  if (it == Shares().open.end()) return false;
  for (const ShareEntry& entry : it->second) {
    // The test runs both ways: each side's access must be admitted by the other side's share mode.
    // If a reader is open with FILE_SHARE_READ, a new open for writing fails on the second test,
    // whatever it offers to share itself.
    if ((access & kRead) && !(entry.share & FILE_SHARE_READ)) return true;
    if ((access & kWrite) && !(entry.share & FILE_SHARE_WRITE)) return true;
    if ((entry.access & kRead) && !(share & FILE_SHARE_READ)) return true;
    if ((entry.access & kWrite) && !(share & FILE_SHARE_WRITE)) return true;
  }
  return false;
}

// Whether some open handle of the file does not admit deleting or renaming.
bool DeleteConflictsLocked(const FileKey& key) {
  auto it = Shares().open.find(key);
  if (it == Shares().open.end()) return false;
  // One handle without FILE_SHARE_DELETE is enough to refuse. Handles opened without read or write
  // access were registered as sharing everything, so they do not stand in the way.
  return std::any_of(it->second.begin(), it->second.end(),
                     [](const ShareEntry& entry) { return !(entry.share & FILE_SHARE_DELETE); });
}

// An open file.  The share entry lives as long as the object, which stays
// alive while any call still uses it after CloseHandle.
class FileObject {
 public:
  // Called with Shares().mutex held.
  FileObject(UniqueFd fd, FileKey key, DWORD access, DWORD share) : fd_(std::move(fd)), key_(key), access_(access) {
    ShareTable& table = Shares();
    shareId_ = table.nextId++;
    // A handle without read or write access takes no part in sharing.
    if (access == 0) share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    table.open[key_].push_back({shareId_, access, share});
  }
  // Locks the share table, so the last reference to a FileObject must not be dropped by a thread
  // that already holds that mutex. The entry goes before the descriptor closes, because members
  // are destroyed after this body has run.
  ~FileObject() {
    ShareTable& table = Shares();
    std::lock_guard lock(table.mutex);
    auto it = table.open.find(key_);
    if (it == table.open.end()) return;
    std::erase_if(it->second, [&](const ShareEntry& entry) { return entry.id == shareId_; });
    // Dropping the empty list keeps the map down to files that are open now.
    if (it->second.empty()) table.open.erase(it);
  }
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return fd_.get(); }
  bool CanRead() const { return access_ & kRead; }
  bool CanWrite() const { return access_ & kWrite; }
  // The replacement whose temporary this handle writes (CreateReplacementFile).
  FileReplacement* replacement() const { return replacement_.get(); }
  void SetReplacement(std::unique_ptr<FileReplacement> replacement) { replacement_ = std::move(replacement); }
  // Serialises calls on one handle so a seek and the transfer after it
  // stay together.
  std::mutex mutex;

 private:
  // Declared before the descriptor, so it goes after it: a temporary that
  // was not put in place is removed.
  std::unique_ptr<FileReplacement> replacement_;
  UniqueFd fd_;
  FileKey key_;
  DWORD access_;
  uint64_t shareId_ = 0;
};

HandleTable<FileObject>& Files() {
  static HandleTable<FileObject> table(HandleKind::File);
  return table;
}

// Looks up a file handle for one call. The shared pointer keeps the object, its descriptor and its
// share entry alive until that call returns, even if another thread closes the handle meanwhile.
std::shared_ptr<FileObject> FindFile(HANDLE handle) {
  auto file = IsHandleOfKind(handle, HandleKind::File) ? Files().Get(handle) : nullptr;
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL FailPath(int err, const std::string& path) { return Fail(ErrorFromErrnoForPath(err, path)); }

// A path argument as the host spells it (text_encoding.h: file names); false for a null or empty name (with the error).
bool PathArgument(const char* name, std::string* path) {
  // A null name is a wrong argument, while an empty one is a path that leads nowhere, so the two
  // get different errors.
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!*name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  *path = ProgramPathToHost(name);
  return true;
}

// The Windows-1252 spelling of a name on disk, when converting it back gives
// exactly the same bytes.
bool NameMapsExactly(std::string_view utf8, std::string* name) {
  bool lossless = false;
  *name = Utf8ToCp1252(utf8, &lossless);
  return lossless && Cp1252ToUtf8(*name) == utf8;
}

int OpenRetrying(const char* path, int flags, mode_t mode) {
  int fd;
  // A signal can interrupt an open before it finishes; that is no failure of the file, so the open
  // is tried again.
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The owner's write bit alone decides: mode 0444 is read-only, 0644 is not, and 0464 is, although
// its group may write. Folders do not count as read-only.
bool IsReadOnlyMode(const struct stat& st) { return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Opens for CreateFile's dispositions; answers the descriptor (or -1 with
// errno) and whether the file existed.
int OpenForDisposition(const std::string& path, int flags, mode_t mode, DWORD disposition, bool* existed) {
  *existed = true;
  switch (disposition) {
    case CREATE_NEW: {
      // O_EXCL makes the check and the creation one step, so a successful open here proves the
      // file is new.
      int fd = OpenRetrying(path.c_str(), flags | O_CREAT | O_EXCL, mode);
      if (fd >= 0) *existed = false;
      return fd;
    }
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      // Create exclusively first to learn whether the file was there; a file
      // that vanishes between the two tries is created on the next round.
      for (int round = 0; round < 8; ++round) {
        int fd = OpenRetrying(path.c_str(), flags | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
          *existed = false;
          return fd;
        }
        if (errno != EEXIST) return -1;
        // O_CREAT is left out so that a success here means the file was already there; `existed`
        // is still true from the top.
        fd = OpenRetrying(path.c_str(), flags, 0);
        // Any failure but a vanished file is final and goes back with its errno.
        if (fd >= 0 || errno != ENOENT) return fd;
      }
      // Eight rounds without a settled answer end as EAGAIN, which the caller reports as
      // ERROR_LOCK_VIOLATION. A symbolic link to a missing file gets here too, since it exists for
      // the first open and not for the second.
      errno = EAGAIN;
      return -1;
    // Truncation is not done here: CreateFile empties the file itself once the sharing check has
    // passed.
    default:  // OPEN_EXISTING, TRUNCATE_EXISTING
      return OpenRetrying(path.c_str(), flags, 0);
  }
}

// Counts 100-nanosecond steps since 1601. One second and 500 ns after the start of 1970 gives
// 11644473601 * 10000000 + 5.
uint64_t FileTimeValue(const struct timespec& ts) {
  constexpr int64_t kEpochDifference = 11644473600;  // seconds from 1601 to 1970
  int64_t seconds = static_cast<int64_t>(ts.tv_sec) + kEpochDifference;
  // A time before 1601 has no unsigned value, so it becomes 0 instead of wrapping to a far future
  // date.
  if (seconds < 0) return 0;
  return static_cast<uint64_t>(seconds) * 10'000'000u + static_cast<uint64_t>(ts.tv_nsec / 100);
}

FILETIME ToFileTime(const struct timespec& ts) {
  uint64_t value = FileTimeValue(ts);
  return {static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

DWORD AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // FILE_ATTRIBUTE_NORMAL stands for the absence of other attributes, so it is not combined with
  // the read-only bit.
  return IsReadOnlyMode(st) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

// --- Copying ---

bool CopyContents(int from, int to) {
  // Copies from the current position of one descriptor to that of the other until the end of the
  // source. On false errno still holds the failed call's reason, which the caller turns into an
  // error number.
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    ssize_t done = 0;
    // A write may take fewer bytes than it was given, so the rest of the buffer is offered again
    // before the next read.
    while (done < got) {
      ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += put;
    }
  }
}

// Renames without replacing an existing name; errno EEXIST when it exists.
int RenameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // These two values say the call or its flag is not supported here. Other failures, EEXIST among
  // them, are the real answer and go back to the caller.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without the flag: a hard link cannot replace either.
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

// Copies through a temporary file in the target's folder: the source and target are checked first,
// then the temporary is filled, given the source's mode and times, and renamed into place. A
// failure before the rename leaves an existing target as it was.
BOOL CopyFileUtf8(const std::string& from, const std::string& to, bool failIfExists) {
  // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer; this way the open
  // returns and the test for a regular file refuses it. The flag is cleared again before the
  // contents are read.
  UniqueFd source(OpenRetrying(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0));
  if (!source) return FailPath(errno, from);
  struct stat sourceStat {};
  if (::fstat(source.get(), &sourceStat) != 0) return Fail(ErrorFromErrno(errno));
  if (!S_ISREG(sourceStat.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  ::fcntl(source.get(), F_SETFL, ::fcntl(source.get(), F_GETFL) & ~O_NONBLOCK);

  struct stat targetStat {};
  bool targetExists = ::stat(to.c_str(), &targetStat) == 0;
  if (targetExists) {
    // Copying a file onto itself would empty it before reading.
    if (KeyOf(targetStat) == KeyOf(sourceStat)) return Fail(ERROR_SHARING_VIOLATION);
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(targetStat.st_mode) || IsReadOnlyMode(targetStat)) return Fail(ERROR_ACCESS_DENIED);
  }
  {
    std::lock_guard lock(Shares().mutex);
    // The copy counts as a reader that admits other readers, so a handle open for writing on the
    // source refuses it.
    if (ConflictsLocked(KeyOf(sourceStat), kRead, FILE_SHARE_READ)) return Fail(ERROR_SHARING_VIOLATION);
    // On the target it counts as a writer that shares nothing, so a handle there with read or
    // write access is enough to refuse.
    if (targetExists && ConflictsLocked(KeyOf(targetStat), kWrite, 0)) return Fail(ERROR_SHARING_VIOLATION);
  }

  // Write the copy beside the target and put it in place when complete.
  std::string temp = to + ".copy-XXXXXX";
  // mkostemp writes the chosen name over the X characters, so it needs a writable buffer with its
  // own terminating zero.
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  // The temporary is in the same folder as the target, which keeps the final rename within one
  // file system.
  UniqueFd target(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!target) return FailPath(errno, to);
  std::string tempPath(pattern.data());
  // The error is worked out as the argument, before unlink gets a chance to change errno.
  auto failAndRemove = [&](DWORD error) {
    ::unlink(tempPath.c_str());
    return Fail(error);
  };
  if (!CopyContents(source.get(), target.get())) return failAndRemove(ErrorFromErrno(errno));
  ::fchmod(target.get(), sourceStat.st_mode & 07777);
  // Set after the contents are written, since writing would move the modification time on again.
  struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
  ::futimens(target.get(), times);
  // Some file systems report a failed write as late as close, so its result is checked before the
  // rename. Release hands the number over, so the UniqueFd does not close it a second time.
  if (::close(target.Release()) != 0) return failAndRemove(ErrorFromErrno(errno));
  // The target may have appeared since the stat above. With failIfExists the rename itself refuses
  // to replace it; otherwise the new file takes over the name in one step.
  int renamed = failIfExists ? RenameNoReplace(tempPath.c_str(), to.c_str()) : ::rename(tempPath.c_str(), to.c_str());
  if (renamed != 0) return failAndRemove(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrnoForPath(errno, to));
  return TRUE;
}

}  // namespace

// The kind is tested first, so a handle that belongs to another table answers false here and is
// left alone.
bool CloseFileHandle(HANDLE handle) { return IsHandleOfKind(handle, HandleKind::File) && Files().Remove(handle) != nullptr; }

// Opens the file first and judges it afterwards through the descriptor, so the type, mode and
// sharing key belong to the file really opened, whatever happens to its name. The order is: open,
// refuse folders and read-only files, check sharing, truncate, register. On each early return the
// UniqueFd closes the descriptor.
HANDLE CreateFile(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  (void)securityAttributes;
  (void)templateFile;
  std::string path;
  if (!PathArgument(fileName, &path)) return INVALID_HANDLE_VALUE;
  // Overlapped handles are refused because ReadFile and WriteFile here finish their transfer
  // before they return.
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING ||
      (shareMode & ~(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) != 0 ||
      (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const DWORD access = AccessBits(desiredAccess);
  const bool truncateExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
  // TRUNCATE_EXISTING needs write access from the caller; CREATE_ALWAYS also empties the file but
  // is allowed without it.
  if (creationDisposition == TRUNCATE_EXISTING && !(access & kWrite)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }

  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // no blocking on a FIFO's open
  if ((access & kWrite) || truncateExisting) {
    // ftruncate needs a writable descriptor, so CREATE_ALWAYS with read access or none still opens
    // O_RDWR. The FileObject keeps the access that was asked for, and WriteFile on such a handle
    // is refused.
    flags |= (access & kRead) || !(access & kWrite) ? O_RDWR : O_WRONLY;
  } else {
    // A request without read or write access opens for reading too, since some descriptor is
    // needed; CanRead stays false for it.
    flags |= O_RDONLY;
  }
  if (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;
  const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

  std::shared_ptr<FileObject> file;
  bool existed = false;
  {
    // One open at a time, so the sharing check and the registration of the
    // new handle cannot interleave with another open of the same file.
    std::lock_guard lock(Shares().mutex);
    UniqueFd fd(OpenForDisposition(path, flags, mode, creationDisposition, &existed));
    if (!fd) {
      SetLastError(ErrorFromErrnoForPath(errno, path));
      return INVALID_HANDLE_VALUE;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
      SetLastError(ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    // Folders are not files; a read-only file keeps its contents (the
    // handle that creates a read-only file may still write it).
    if (S_ISDIR(st.st_mode) || (existed && ((access & kWrite) || truncateExisting) && IsReadOnlyMode(st))) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // The new handle is not in the table yet, so it is compared with earlier handles and not with
    // itself.
    if (ConflictsLocked(KeyOf(st), access, shareMode)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
    // Truncate only after the sharing check so a refused open changes nothing.
    if (existed && truncateExisting && S_ISREG(st.st_mode) && ::ftruncate(fd.get(), 0) != 0) {
      SetLastError(ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    if (flagsAndAttributes & FILE_FLAG_RANDOM_ACCESS) ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_RANDOM);
    try {
      // Made while the share mutex is held, as the constructor requires; from here on other opens
      // see this handle's access and share mode.
      file = std::make_shared<FileObject>(std::move(fd), KeyOf(st), access, shareMode);
    } catch (const std::bad_alloc&) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return INVALID_HANDLE_VALUE;
    }
  }
  HANDLE handle = Files().Add(file);
  if (!handle) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;  // `file` closes outside the share lock
  }
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  // A success writes the last error as well: OPEN_ALWAYS on a file that was there gives a valid
  // handle with ERROR_ALREADY_EXISTS, which is how the caller tells opened from created.
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Gives a handle that reads and writes a temporary beside the named file, so ReadFile, WriteFile
// and SetFilePointer work on it as on any other. The named file changes at CommitReplacementFile;
// closing the handle without that call removes the temporary.
HANDLE CreateReplacementFile(const char* fileName, LinkOwners links) {
  std::string path;
  if (!PathArgument(fileName, &path)) return INVALID_HANDLE_VALUE;
  std::unique_ptr<FileReplacement> replacement;
  try {
    replacement = std::make_unique<FileReplacement>(path, links);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  if (replacement->error() != ERROR_SUCCESS) {
    SetLastError(replacement->error());
    return INVALID_HANDLE_VALUE;
  }
  std::shared_ptr<FileObject> file;
  {
    std::lock_guard lock(Shares().mutex);
    // The FileObject and the FileReplacement each close a descriptor of their own, hence the
    // duplicate. Both refer to the same open file, so the lock on the temporary lasts until both
    // are closed.
    UniqueFd fd(::fcntl(replacement->fd(), F_DUPFD_CLOEXEC, 0));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
      SetLastError(ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    try {
      // The key is the temporary's, not the target's, so this entry does not restrict opens of the
      // file being replaced.
      file = std::make_shared<FileObject>(std::move(fd), KeyOf(st), kRead | kWrite, FILE_SHARE_READ);
    } catch (const std::bad_alloc&) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return INVALID_HANDLE_VALUE;
    }
  }
  // Attached before the handle is added to the table, so no call can find the handle without its
  // replacement.
  file->SetReplacement(std::move(replacement));
  HANDLE handle = Files().Add(file);
  // Returning drops the last reference to the file object, which takes the replacement and its
  // temporary with it.
  if (!handle) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL CommitReplacementFile(HANDLE handle) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  // An ordinary file handle has nothing to commit.
  if (!file->replacement()) return Fail(ERROR_INVALID_PARAMETER);
  // Keeps a WriteFile on the same handle from changing the temporary while it is synced and put in
  // place. The handle stays open afterwards and still has to be closed.
  std::lock_guard lock(file->mutex);
  DWORD error = file->replacement()->Commit();
  if (error != ERROR_SUCCESS) return Fail(error);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* bytesRead, void* overlapped) {
  // Cleared before the checks, so a refused call reports 0 bytes and not a stale count.
  if (bytesRead) *bytesRead = 0;
  auto file = FindFile(handle);
  if (!file) return FALSE;
  // A null buffer is accepted for a transfer of 0 bytes.
  if (overlapped || (!buffer && toRead > 0)) return Fail(ERROR_INVALID_PARAMETER);
  if (!file->CanRead()) return Fail(ERROR_ACCESS_DENIED);
  std::lock_guard lock(file->mutex);
  DWORD done = 0;
  auto* bytes = static_cast<char*>(buffer);
  // Keeps reading until the request is filled or the file ends, and both count as success. With 10
  // bytes left and 16 asked for, the call gives TRUE and 10, and the next one TRUE and 0.
  while (done < toRead) {
    ssize_t got = ::read(file->fd(), bytes + done, toRead - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Bytes read before the failure are already in the buffer and the position has moved past
      // them, so they are reported although the call fails.
      if (bytesRead) *bytesRead = done;
      return Fail(ErrorFromErrno(errno));
    }
    if (got == 0) break;  // the end of the file
    done += static_cast<DWORD>(got);
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* bytesWritten, void* overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (overlapped || (!buffer && toWrite > 0)) return Fail(ERROR_INVALID_PARAMETER);
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  std::lock_guard lock(file->mutex);
  DWORD done = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  // A short write is continued from where it stopped, so TRUE means that all toWrite bytes were
  // accepted.
  while (done < toWrite) {
    ssize_t put = ::write(file->fd(), bytes + done, toWrite - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (bytesWritten) *bytesWritten = done;
      return Fail(ErrorFromErrno(errno));
    }
    // A write that takes nothing would repeat forever, so it is reported as a full disk.
    if (put == 0) {
      if (bytesWritten) *bytesWritten = done;
      return Fail(ERROR_DISK_FULL);
    }
    done += static_cast<DWORD>(put);
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

// Works out the absolute target first and seeks once at the end, so a refused call leaves the
// position where it was.
DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  auto file = FindFile(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  // Without a high word the distance is a signed 32-bit value, so -16 moves back 16 bytes.
  int64_t move = distance;
  if (distanceHigh) {
    // The two words form one signed 64-bit distance: high 1 and low 0 is 4294967296, and high -1
    // with low -16 is -16. The casts to uint32_t keep the sign of the low word from spreading over
    // the high one.
    uint64_t combined = (static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                        static_cast<uint32_t>(distance);
    move = static_cast<int64_t>(combined);
  }
  std::lock_guard lock(file->mutex);
  int64_t base = 0;
  switch (moveMethod) {
    case FILE_BEGIN: break;
    case FILE_CURRENT: {
      off_t current = ::lseek(file->fd(), 0, SEEK_CUR);
      if (current < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
      }
      base = current;
      break;
    }
    case FILE_END: {
      // The end is read with fstat, because a seek to it would already move the position before
      // the checks below.
      struct stat st {};
      if (::fstat(file->fd(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
      }
      base = st.st_size;
      break;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
  }
  int64_t target = 0;
  // Signed overflow is undefined in C++, so the sum is tested while it is made.
  if (__builtin_add_overflow(base, move, &target)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Such a position does not fit the return value, and a caller that passed no high word could not
  // learn the rest of it.
  if (!distanceHigh && target > 0xFFFFFFFFll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // A target past the end is accepted; the file grows when something is written there.
  if (::lseek(file->fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  DWORD low = static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFFu);
  if (low == INVALID_SET_FILE_POINTER) SetLastError(NO_ERROR);  // tells a real position from a failure
  return low;
}

// Asks about the descriptor without touching its position, so the handle's mutex is not needed.
DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
  auto file = FindFile(handle);
  if (!file) return INVALID_FILE_SIZE;
  struct stat st {};
  if (::fstat(file->fd(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  DWORD low = static_cast<DWORD>(size & 0xFFFFFFFFu);
  // A file of 4294967295 bytes has the same low word as the failure value; NO_ERROR tells the
  // caller that the size is real.
  if (low == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
  return low;
}

BOOL SetEndOfFile(HANDLE handle) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  std::lock_guard lock(file->mutex);
  off_t current = ::lseek(file->fd(), 0, SEEK_CUR);
  // The file ends at the current position, which may also make it longer: at position 100 in a
  // file of 40 bytes, 60 zero bytes are added.
  if (current < 0 || ::ftruncate(file->fd(), current) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  // Waits until the file's data has been handed to the storage device, so it can take far longer
  // than a WriteFile.
  if (::fsync(file->fd()) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL DeleteFile(const char* fileName) {
  std::string path;
  if (!PathArgument(fileName, &path)) return FALSE;
  struct stat st {};
  // lstat looks at the name itself, so for a symbolic link the link is examined and removed, not
  // the file it points to.
  if (::lstat(path.c_str(), &st) != 0) return FailPath(errno, path);
  // The read-only test is limited to regular files because the mode bits of a link or a device say
  // nothing about keeping its contents.
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnlyMode(st))) return Fail(ERROR_ACCESS_DENIED);
  // Held through the unlink, so that CreateFile cannot register a new handle between the check and
  // the removal.
  std::lock_guard lock(Shares().mutex);
  if (DeleteConflictsLocked(KeyOf(st))) return Fail(ERROR_SHARING_VIOLATION);
  if (::unlink(path.c_str()) != 0) return FailPath(errno, path);
  return TRUE;
}

BOOL MoveFile(const char* existingName, const char* newName) {
  std::string from, to;
  if (!PathArgument(existingName, &from) || !PathArgument(newName, &to)) return FALSE;
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return FailPath(errno, from);
  {
    // The lock ends with this block because CopyFileUtf8 takes the same mutex further down.
    std::lock_guard lock(Shares().mutex);
    if (DeleteConflictsLocked(KeyOf(st))) return Fail(ERROR_SHARING_VIOLATION);
    if (RenameNoReplace(from.c_str(), to.c_str()) == 0) return TRUE;
    // Moving onto an existing name reports ERROR_ALREADY_EXISTS, whereas a copy reports
    // ERROR_FILE_EXISTS.
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    // Just a regular file is carried over to another file system by copying; a folder or a
    // symbolic link fails with the rename's error.
    if (errno != EXDEV || !S_ISREG(st.st_mode)) return FailPath(errno, to);
  }
  // Another file system: copy, then remove the original.
  if (!CopyFileUtf8(from, to, true)) return FALSE;
  // If the original cannot be removed the call fails with the finished copy left in place, so both
  // names exist.
  if (::unlink(from.c_str()) != 0) return FailPath(errno, from);
  return TRUE;
}

BOOL CopyFile(const char* existingName, const char* newName, BOOL failIfExists) {
  std::string from, to;
  if (!PathArgument(existingName, &from) || !PathArgument(newName, &to)) return FALSE;
  return CopyFileUtf8(from, to, failIfExists != FALSE);
}

DWORD GetFileAttributes(const char* fileName) {
  std::string path;
  if (!PathArgument(fileName, &path)) return INVALID_FILE_ATTRIBUTES;
  struct stat st {};
  // stat follows links, so a link shows the attributes of its target, and one whose target is
  // missing fails as a missing file.
  if (::stat(path.c_str(), &st) != 0) {
    SetLastError(ErrorFromErrnoForPath(errno, path));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st);
}

BOOL CreateDirectory(const char* pathName, void* securityAttributes) {
  (void)securityAttributes;
  std::string path;
  if (!PathArgument(pathName, &path)) return FALSE;
  // The general mapping would turn EEXIST into ERROR_FILE_EXISTS; for folders the platform's
  // answer is ERROR_ALREADY_EXISTS. The process's umask takes its bits from 0777.
  if (::mkdir(path.c_str(), 0777) != 0) return errno == EEXIST ? Fail(ERROR_ALREADY_EXISTS) : FailPath(errno, path);
  return TRUE;
}

BOOL RemoveDirectory(const char* pathName) {
  std::string path;
  if (!PathArgument(pathName, &path)) return FALSE;
  // A name that is not a folder gets ERROR_DIRECTORY here, where the general mapping would say
  // ERROR_PATH_NOT_FOUND. SetCurrentDirectory makes the same exception.
  if (::rmdir(path.c_str()) != 0) return errno == ENOTDIR ? Fail(ERROR_DIRECTORY) : FailPath(errno, path);
  return TRUE;
}

DWORD GetCurrentDirectory(DWORD bufferLength, char* buffer) {
  std::vector<char> work(4096);
  while (!::getcwd(work.data(), work.size())) {
    // ERANGE means the buffer was too small, so it doubles from 4096 bytes. Once it has passed 1
    // MiB and still does not suffice, the call fails.
    if (errno != ERANGE || work.size() > (1u << 20)) {
      SetLastError(ErrorFromErrno(errno));
      return 0;
    }
    work.resize(work.size() * 2);
  }
  std::string text;
  if (!NameMapsExactly(work.data(), &text)) {
    // Any spelling the program could hold would name another folder.
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  // The two results count differently: a buffer that is too small gets the size needed with the
  // terminating zero, a filled one the length without it. For a path of 7 characters, a 7-byte
  // buffer gives 8 and an 8-byte buffer gives 7.
  if (!buffer || bufferLength < text.size() + 1) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

BOOL SetCurrentDirectory(const char* pathName) {
  std::string path;
  if (!PathArgument(pathName, &path)) return FALSE;
  // The current folder belongs to the whole process, so relative paths on the other threads change
  // their meaning too.
  if (::chdir(path.c_str()) != 0) return errno == ENOTDIR ? Fail(ERROR_DIRECTORY) : FailPath(errno, path);
  return TRUE;
}

// --- Listing folders ---

namespace {

unsigned char FoldCase(unsigned char c) { return ToLower1252(c); }


// A listing in progress. FindFirstFile fills entries before the handle exists and nothing changes
// them later, so the mutex has just the position to guard.
struct FindState {
  std::mutex mutex;
  std::vector<WIN32_FIND_DATA> entries;
  size_t next = 0;  // under mutex
};

HandleTable<FindState>& Finds() {
  static HandleTable<FindState> table(HandleKind::FindFile);
  return table;
}

// The sort key for listings, folded as MatchesWildcard folds, so ordering and matching agree on
// which letters are equal.
std::string Folded(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Matches without recursion by remembering the last '*' and letting it take one more character at
// each mismatch. An earlier '*' need not be revisited, since the later one can absorb whatever a
// longer match there would have skipped.
bool MatchesWildcard(const char* pattern, const char* name) {
  if (!pattern || !name) return false;
  // "*.*" names every file, with or without an extension.
  if (std::strcmp(pattern, "*.*") == 0) return true;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern);
  const unsigned char* n = reinterpret_cast<const unsigned char*>(name);
  const unsigned char* starP = nullptr;  // just after the last '*'
  const unsigned char* starN = nullptr;  // where that '*' stopped matching
  while (*n) {
    if (*p == '*') {
      // The '*' starts out matching nothing; starN marks where it would have to grow.
      starP = ++p;
      starN = n;
    } else if (*p && (*p == '?' || FoldCase(*p) == FoldCase(*n))) {
      ++p;
      ++n;
    } else if (starP) {
      // With "*b" on "abb" the first b matches but the pattern ends too early, so the '*' grows to
      // "ab" and the second b completes the match.
      p = starP;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  // What is left of the pattern may be stars alone: "a*" matches "a", but "a?" does not, because
  // '?' needs a character.
  return *p == 0;
}

// Reads the whole folder at once, keeps the matching names, sorts them and answers the first.
// FindNextFile walks this snapshot, so files added or removed later do not disturb a listing in
// progress.
HANDLE FindFirstFile(const char* fileName, WIN32_FIND_DATA* findData) {
  if (!fileName || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string wanted(fileName);
  auto slash = wanted.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : wanted.substr(0, slash == 0 ? 1 : slash);
  std::string pattern = slash == std::string::npos ? wanted : wanted.substr(slash + 1);
  // A name that ends in a slash leaves no pattern to match.
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string folderUtf8 = ProgramPathToHost(folder);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folderUtf8.c_str()), ::closedir);
  if (!dir) {
    int err = errno;
    // What is missing here is the folder, not a file in it, so ENOENT does not take its usual
    // mapping.
    SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err));
    return INVALID_HANDLE_VALUE;
  }
  const bool isRoot = folderUtf8 == "/";
  std::vector<std::pair<std::string, WIN32_FIND_DATA>> found;  // folded name, data
  errno = 0;
  while (struct dirent* entry = ::readdir(dir.get())) {
    // A name Windows-1252 cannot spell exactly is left out: its nearest
    // spelling ('?' for what does not map) would open another file, or none.
    std::string name;
    if (!NameMapsExactly(entry->d_name, &name)) continue;
    bool dots = name == "." || name == "..";
    // The root lists no "." or "..". A name of MAX_PATH bytes or more is skipped because it would
    // leave no room for its terminating zero.
    if ((dots && isRoot) || name.size() >= MAX_PATH || !MatchesWildcard(pattern.c_str(), name.c_str())) continue;
    struct stat st {};
    // The first call describes the file behind a link. If that fails, as for a link to a missing
    // file, the second describes the link itself, so the name still appears.
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0 &&
        ::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;  // vanished meanwhile
    }
    WIN32_FIND_DATA data;
    data.dwFileAttributes = AttributesOf(st);
    // struct stat has no creation time, so the time of the last write stands in for it.
    data.ftCreationTime = ToFileTime(st.st_mtim);
    data.ftLastAccessTime = ToFileTime(st.st_atim);
    data.ftLastWriteTime = ToFileTime(st.st_mtim);
    // The size stat gives for a folder is that of its directory data, so folders report 0.
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
    found.emplace_back(Folded(name), data);
  }
  if (found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir gives names in no particular order. Sorting by folded name, then by exact bytes, makes
  // the result repeatable: "A.txt" comes just before "a.txt", and both before "B.txt".
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return std::strcmp(a.second.cFileName, b.second.cFileName) < 0;
  });
  auto state = std::make_shared<FindState>();
  state->entries.reserve(found.size());
  for (auto& entry : found) state->entries.push_back(entry.second);
  // Entry 0 is handed out by this call, so FindNextFile goes on with entry 1.
  state->next = 1;
  *findData = state->entries.front();
  HANDLE handle = Finds().Add(state);
  if (!handle) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

BOOL FindNextFile(HANDLE find, WIN32_FIND_DATA* findData) {
  // The shared pointer keeps the listing alive for this call if another thread closes the handle
  // meanwhile.
  auto state = Finds().Get(find);
  if (!state) return Fail(ERROR_INVALID_HANDLE);
  if (!findData) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard lock(state->mutex);
  // At the end findData is left untouched, and ERROR_NO_MORE_FILES tells a finished listing from a
  // real failure.
  if (state->next >= state->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  *findData = state->entries[state->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!Finds().Remove(find)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

}  // namespace host
