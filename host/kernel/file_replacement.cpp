#include "host/kernel/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/profile.h"

namespace host {
namespace {

constexpr char kTemporaryMark[] = ".~save";
constexpr int kTemporaryNames = 100;

int OpenNoInterrupt(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Whether `name` is "<base>.~save" followed by digits only.
bool IsTemporaryOf(const std::string& name, const std::string& base) {
  std::string prefix = base + kTemporaryMark;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// Removes the temporaries of `base` in `folder` that no running save holds:
// this user's regular files whose lock can be taken.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir.get())) {
    if (IsTemporaryOf(entry->d_name, base)) names.emplace_back(entry->d_name);
  }
  for (const std::string& name : names) {
    std::string path = folder + "/" + name;
    int fd = OpenNoInterrupt(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

bool WriteAll(int fd, const char* bytes, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = ::pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// Makes a rename or a removal in `folder` durable.
void SyncFolder(const std::string& folder) {
  int fd = OpenNoInterrupt(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, LinkOwners links) {
  if (path.empty()) {
    error_ = ERROR_PATH_NOT_FOUND;
    return;
  }
  if ((error_ = ResolveFinalLinks(path, &target_, links)) != ERROR_SUCCESS) return;
  existed_ = ::stat(target_.c_str(), &old_) == 0;
  if (!existed_ && errno != ENOENT) {
    error_ = ErrorFromErrnoForPath(errno, target_);
    return;
  }
  if (existed_ && (!S_ISREG(old_.st_mode) || !(old_.st_mode & S_IWUSR) ||
                   (::access(target_.c_str(), W_OK) != 0 && errno == EACCES))) {
    error_ = ERROR_ACCESS_DENIED;
    return;
  }
  const std::string folder = FolderOf(target_), base = NameOf(target_);
  RemoveStaleTemporaries(folder, base);

  // Private while it is written when there is an old file (its mode comes
  // next); a new file gets the mode of any new file.
  const mode_t mode = existed_ ? 0600 : 0666;
  for (int n = 0; n < kTemporaryNames && fd_ < 0; ++n) {
    std::string candidate = folder + "/" + base + kTemporaryMark + std::to_string(n);
    fd_ = OpenNoInterrupt(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd_ >= 0) {
      temporary_ = candidate;
    } else if (errno != EEXIST) {
      error_ = ErrorFromErrnoForPath(errno, candidate);
      return;
    }
  }
  if (fd_ < 0) {
    error_ = ERROR_FILE_EXISTS;
    return;
  }
  (void)::flock(fd_, LOCK_EX | LOCK_NB);  // new and ours: nobody else holds it yet
  if (!existed_) return;

  // The old file's owner and group where this user may give them.
  if (::fchown(fd_, old_.st_uid, old_.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old_.st_gid);
  struct stat made {};
  bool sameOwners = ::fstat(fd_, &made) == 0 && made.st_uid == old_.st_uid && made.st_gid == old_.st_gid;
  inPlace_ = old_.st_nlink > 1 || !sameOwners;
  mode_t wanted = old_.st_mode & (inPlace_ ? 0777 : 07777);
  // A group this user could not give keeps no group rights on the copy.
  if (made.st_gid != old_.st_gid) wanted &= ~static_cast<mode_t>(S_IRWXG);
  (void)::fchmod(fd_, wanted);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty() && !keepTemporary_ && !(committed_ && commitResult_ == ERROR_SUCCESS)) {
    ::unlink(temporary_.c_str());
  }
}

DWORD FileReplacement::CopyIntoTarget() {
  int target = OpenNoInterrupt(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
  if (target < 0) return ErrorFromErrnoForPath(errno, target_);
  struct stat now {};
  if (::fstat(target, &now) != 0 || now.st_dev != old_.st_dev || now.st_ino != old_.st_ino) {
    // Another file took the name meanwhile: it is not the one to overwrite.
    ::close(target);
    return ERROR_SHARING_VIOLATION;
  }
  struct stat written {};
  if (::fstat(fd_, &written) != 0) {
    DWORD error = ErrorFromErrno(errno);
    ::close(target);
    return error;
  }
  const off_t size = written.st_size;
  // Room for the whole new version first, so a full disk fails before the
  // file changes (where the file system can reserve it).
  if (size > 0 && ::fallocate(target, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
    DWORD error = ErrorFromErrno(errno);
    ::close(target);
    return error;
  }
  keepTemporary_ = true;  // from here on the file may be half new: the temporary is the whole new version
  std::vector<char> buffer(1 << 16);
  off_t at = 0;
  while (at < size) {
    ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !WriteAll(target, buffer.data(), static_cast<size_t>(got), at)) {
      DWORD error = got <= 0 ? ERROR_READ_FAULT : ErrorFromErrno(errno);
      ::close(target);
      return error;
    }
    at += got;
  }
  if (::ftruncate(target, size) != 0 || ::fsync(target) != 0) {
    DWORD error = ErrorFromErrno(errno);
    ::close(target);
    return error;
  }
  ::close(target);
  keepTemporary_ = false;
  return ERROR_SUCCESS;
}

DWORD FileReplacement::Commit() {
  if (error_ != ERROR_SUCCESS) return error_;
  if (committed_) return commitResult_;
  committed_ = true;
  DWORD result = ERROR_SUCCESS;
  if (::fsync(fd_) != 0) {
    result = ErrorFromErrno(errno);
  } else if (inPlace_) {
    result = CopyIntoTarget();
    if (result == ERROR_SUCCESS) ::unlink(temporary_.c_str());
  } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    result = ErrorFromErrnoForPath(errno, target_);
  }
  if (result == ERROR_SUCCESS) SyncFolder(FolderOf(target_));
  commitResult_ = result;
  return result;
}

}  // namespace host
