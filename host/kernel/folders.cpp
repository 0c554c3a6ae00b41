/*
 * Finds the folder for the settings and the program's own path, and answers the platform's folder
 * and module calls from them. HomeFolder takes a candidate path from the environment, makes what
 * is missing and then checks the result; HomeFilePath and GetWindowsDirectory go through it, so
 * each of their calls repeats that sequence. Making comes before checking, because the check
 * resolves the real path and fails on a missing folder. The two test overrides live in
 * function-level statics that scoped objects save, replace and put back, so nested scopes must end
 * in reverse order.
 */
#include "host/kernel/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/text_encoding.h"

namespace host {
namespace {

// A variable that is set but empty gives the same answer as an unset one, so callers need to test
// only for empty.
std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The user's home: $HOME, else the password entry's; empty without either
// (never a folder that other users share).
std::string UserHome() {
  std::string home = EnvValue("HOME");
  if (!home.empty()) return home;
  // getpwuid_r keeps the entry's strings in this buffer, so pw_dir is valid only while it lives;
  // the return below copies it into a string.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with found left null, so both are tested. A relative folder in
  // the entry counts as no home.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "";
}

// Keeps at least one character: "/a//" becomes "/a", but "/" stays "/".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolderPath() {
  std::string home = EnvValue("ORVANDEL_HOME");
  if (home.empty()) {
    // The XDG rules ignore a relative config folder.
    std::string config = EnvValue("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
      std::string user = UserHome();
      if (user.empty()) return "";
      config = user + "/.config";
    }
    home = config + "/orvandel";
  }
  std::error_code error;
  // A relative path is taken from the current folder. lexically_normal then works on the text
  // alone, without looking at links: "/a/b/../c" becomes "/a/c". It can leave a '/' at the end,
  // which is cut last.
  std::filesystem::path absolute = std::filesystem::absolute(home, error);
  if (!error) home = absolute.lexically_normal().string();
  return WithoutTrailingSlashes(std::move(home));
}

struct UserOverride {
  bool active = false;
  uid_t user = 0;
};
UserOverride& TestUser() {
  static UserOverride value;
  return value;
}

uid_t SettingsUser() { return TestUser().active ? TestUser().user : ::geteuid(); }

// Makes the missing folders of `path`, each private to the user.
void MakePrivateFolders(const std::string& path) {
  std::string current;
  size_t at = 0;
  // Each turn cuts the path at the next '/': "/a/b" gives "", "/a" and "/a/b", and the empty one
  // is skipped.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    current = path.substr(0, slash);
    // A folder that is already there keeps its mode. The result is dropped because FolderProblem
    // reports a folder that could not be made.
    if (!current.empty()) ::mkdir(current.c_str(), 0700);
    at = slash + 1;
  }
}

// Why `folder` cannot hold this user's settings; empty when it can.  The
// folder must be a folder of the user's own that no one else may write,
// and no folder above it may let another user replace it: each is the
// user's or root's, and one that others may write is sticky (as /tmp is).
std::string FolderProblem(const std::string& folder) {
  std::error_code error;
  // Links are resolved first, so the owner and mode tests and the walk upwards look at the real
  // folders.
  std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error) return "cannot be made: " + error.message();
  struct stat st {};
  if (::stat(real.c_str(), &st) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  if (st.st_uid != SettingsUser()) return "belongs to another user";
  // Write permission for the group counts too: mode 0755 passes, 0775 does not.
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "may be written by other users";
  // The parent of "/" is "/" itself, so the loop ends after the root has been tested too.
  for (std::filesystem::path up = real.parent_path();; up = up.parent_path()) {
    struct stat above {};
    if (::stat(up.c_str(), &above) != 0) return "lies in a folder that cannot be read: " + up.string();
    if (above.st_uid != SettingsUser() && above.st_uid != 0) return "lies in a folder of another user: " + up.string();
    // In a sticky folder an entry can be renamed or removed only by its owner, the folder's owner
    // or root, so mode 1777 passes and 0777 does not.
    if ((above.st_mode & (S_IWGRP | S_IWOTH)) && !(above.st_mode & S_ISVTX))
      return "lies in a folder other users may change: " + up.string();
    if (up == up.parent_path()) break;
  }
  return "";
}

// Says once for each folder and reason that the settings stay in memory.
void SayInMemory(const std::string& folder, const std::string& problem) {
  static std::mutex mutex;
  // Holds the last line printed; the same line again is silent, a different one is printed and
  // takes its place.
  static std::string said;
  std::string line = folder.empty() ? "there is no home folder for the settings"
                                    : "the settings folder " + folder + " " + problem;
  std::lock_guard lock(mutex);
  if (line == said) return;
  said = line;
  std::fprintf(stderr, "orvandel: %s; the settings are kept in memory for this run\n", line.c_str());
}

}  // namespace

std::string HomeFolder() {
  std::string home = HomeFolderPath();
  std::string problem;
  if (!home.empty()) {
    MakePrivateFolders(home);
    problem = FolderProblem(home);
    if (problem.empty()) return home;
  }
  SayInMemory(home, problem);
  return "";
}

// A search back from position 0 can match only at the start, so this is a prefix test.
bool IsInMemorySettingsPath(std::string_view path) { return path.rfind(kInMemorySettingsPrefix, 0) == 0; }

std::string HomeFilePath(std::string_view fileName) {
  std::string path = HomeFolder();
  if (path.empty()) return kInMemorySettingsPrefix + std::string(fileName);
  // The root is the one home folder that already ends in '/'.
  if (path != "/") path += '/';
  path += fileName;
  return path;
}

ScopedSettingsUserForTesting::ScopedSettingsUserForTesting(unsigned user)
    : savedActive_(TestUser().active), saved_(static_cast<unsigned>(TestUser().user)) {
  TestUser().active = true;
  TestUser().user = static_cast<uid_t>(user);
}

ScopedSettingsUserForTesting::~ScopedSettingsUserForTesting() {
  TestUser().active = savedActive_;
  TestUser().user = static_cast<uid_t>(saved_);
}

namespace {

// Copies `text` and its zero in the platform's shape of GetWindowsDirectory.
UINT CopyOrNeededSize(const std::string& text, char* buffer, UINT size) {
  // For a text of 10 characters, size 11 copies it and answers 10, while size 10 answers 11. An
  // answer not below size therefore tells the caller that nothing was copied.
  if (!buffer || text.size() + 1 > size) return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return static_cast<UINT>(text.size());
}

}  // namespace

// The program's strings are Windows-1252; host paths are UTF-8.
UINT GetWindowsDirectory(char* buffer, UINT size) {
  std::string home = HomeFolder();
  if (home.empty()) {
    if (buffer && size) buffer[0] = '\0';
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // The length is that of the converted text, which is what the caller's buffer has to hold.
  return CopyOrNeededSize(HostPathToProgram(home), buffer, size);
}

std::string ProgramPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

namespace {
struct ProgramFolderOverride {
  bool active = false;
  std::string folder;
};
ProgramFolderOverride& Override() {
  static ProgramFolderOverride value;
  return value;
}
}  // namespace

ScopedProgramFolderForTesting::ScopedProgramFolderForTesting(std::string folder)
    : saved_(Override().folder), hadOverride_(Override().active) {
  // An empty folder becomes "/"; testing for empty first keeps back() from being called on an
  // empty string.
  if (folder.empty() || folder.back() != '/') folder += '/';
  Override().folder = std::move(folder);
  Override().active = true;
}

ScopedProgramFolderForTesting::~ScopedProgramFolderForTesting() {
  Override().folder = saved_;
  Override().active = hadOverride_;
}

std::string ProgramFolder() {
  if (Override().active) return Override().folder;
  std::string path = ProgramPath();
  size_t slash = path.rfind('/');
  // The cut keeps the '/': "/opt/x/prog" gives "/opt/x/". An unreadable program path is empty, has
  // no '/' and gives "./".
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
  if (module != 0 && module != kProgramModule) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  // Refusing size 0 here also keeps size - 1 below from wrapping round.
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string path = HostPathToProgram(ProgramPath());
  // Strictly less, so that the zero fits too: a path of 9 bytes needs size 10. With size 9, 8
  // bytes and a zero are stored and the answer is 9.
  if (path.size() < size) {
    std::memcpy(buffer, path.data(), path.size());
    buffer[path.size()] = '\0';
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(buffer, path.data(), size - 1);
  buffer[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

HMODULE GetModuleHandle(const char* moduleName) {
  if (!moduleName) return kProgramModule;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return 0;
}

}  // namespace host
